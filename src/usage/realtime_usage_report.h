#pragma once
// The live session's cumulative token total, reported under its reservation. Never logs or retries:
// the caller decides.
#include <cstdint>
#include <string_view>

#include "core/result.h"

namespace vorn {

[[nodiscard]] Status report_realtime_usage(std::string_view token, std::string_view reservation_id,
                                           std::uint64_t total_tokens);

}  // namespace vorn
