#pragma once
// The running token total of a live session, reported to the backend after each answer.
#include <cstdint>
#include <functional>
#include <string>

#include "core/result.h"

namespace vorn {

// Sends one usage report (token, reservation id, cumulative total); success or the error text.
using UsageReport = std::function<Status(const std::string& token, const std::string& reservation_id,
                                         std::uint64_t total_tokens)>;

// Reports `total_tokens` and logs the outcome under "app_lib::realtime"; nothing is retried or returned.
void report_live_usage(const UsageReport& report, const std::string& token, const std::string& reservation_id,
                       std::uint64_t total_tokens);

}  // namespace vorn
