#pragma once
// The running token total of a live session, reported to the backend after each answer.
#include "realtime/live_session.h"

namespace vorn {

// Reports the total through `reporter` and logs the outcome under "app_lib::realtime"; nothing is
// retried, returned or written back to the session.
void report_live_usage(LiveUsageReporter& reporter, const LiveUsage& usage);

}  // namespace vorn
