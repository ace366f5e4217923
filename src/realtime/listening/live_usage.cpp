#include "realtime/listening/live_usage.h"

#include "core/log.h"

namespace vorn {

void report_live_usage(const UsageReport& report, const std::string& token, const std::string& reservation_id,
                       std::uint64_t total_tokens) {
  auto outcome = report(token, reservation_id, total_tokens);
  auto logger = log::target("app_lib::realtime");
  if (!outcome)
    logger->warn("[realtime][usage] Échec du reporting d'usage en direct: {}", outcome.error());
  else
    logger->info("[realtime][usage] Report réussi (totalTokens={})", total_tokens);
}

}  // namespace vorn
