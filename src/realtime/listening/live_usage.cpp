/*
 * Sends one usage report, then logs a warning with the error on failure or an info line with the
 * token total on success.
 */
#include "realtime/listening/live_usage.h"

#include "core/log.h"

namespace vorn {

void report_live_usage(LiveUsageReporter& reporter, const LiveUsage& usage) {
  auto outcome = reporter.report(usage);
  auto logger = log::target("app_lib::realtime");
  if (!outcome)
    logger->warn("[realtime][usage] Échec du reporting d'usage en direct: {}", outcome.error());
  else
    logger->info("[realtime][usage] Report réussi (totalTokens={})", usage.total_tokens);
}

}  // namespace vorn
