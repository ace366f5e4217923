#pragma once
#include "core/json.h"

namespace vorn {

// The usage kept from a Claude "usage" payload: three signed 64-bit counts (0 for anything else),
// the total defaulting to the overflow-checked sum of the other two.
Json claude_usage(const Json& usage);

}  // namespace vorn
