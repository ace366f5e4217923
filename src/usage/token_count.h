#pragma once
// Token counts as the backend reports them: only integers that fit a signed 64-bit number count, and
// sums never overflow whatever the backend sends.
#include <cstdint>
#include <optional>

#include "core/json.h"

namespace vorn {

// The value as a signed 64-bit count; none for a fraction, a string, or an integer out of range.
std::optional<std::int64_t> token_count(const Json& value);
// a + b, held at the signed 64-bit limits instead of wrapping.
std::int64_t add_tokens(std::int64_t a, std::int64_t b);
// A cumulative unsigned total grown by a count: negative counts add nothing, the sum stops at the limit.
std::uint64_t add_tokens(std::uint64_t total, std::int64_t count);

}  // namespace vorn
