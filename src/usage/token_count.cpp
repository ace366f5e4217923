/*
 * Reads backend token counts as signed 64-bit integers and sums them without wrapping, clamping at
 * the type's limits instead.
 */
#include "usage/token_count.h"

#include <limits>

namespace vorn {

std::optional<std::int64_t> token_count(const Json& value) {
  if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
  if (value.is_number_unsigned() && value.get<std::uint64_t>() <= std::numeric_limits<std::int64_t>::max())
    return static_cast<std::int64_t>(value.get<std::uint64_t>());
  return std::nullopt;
}

std::int64_t add_tokens(std::int64_t a, std::int64_t b) {
  std::int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  // A sum overflows only when both terms share a sign, so b's sign picks the limit: INT64_MAX plus
  // 1 gives INT64_MAX.
  return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

std::uint64_t add_tokens(std::uint64_t total, std::int64_t count) {
  if (count <= 0) return total;
  std::uint64_t sum = 0;
  if (__builtin_add_overflow(total, static_cast<std::uint64_t>(count), &sum))
    return std::numeric_limits<std::uint64_t>::max();
  return sum;
}

}  // namespace vorn
