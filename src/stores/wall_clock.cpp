/*
 * Converts clock readings to epoch milliseconds and computes day-based millisecond cutoffs that
 * saturate rather than wrap on overflow.
 */
#include "stores/wall_clock.h"

#include <limits>

namespace vorn {

Result<std::int64_t> epoch_ms(std::chrono::system_clock::time_point t) {
  auto since = t.time_since_epoch();
  // Refusing pre-epoch times means the cast's truncation toward zero always rounds down.
  if (since < std::chrono::system_clock::duration::zero()) return fail(kClockBeforeEpoch);
  return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

Result<std::int64_t> now_ms(const WallClock& clock) {
  return epoch_ms(clock.now());
}

std::int64_t days_before(std::int64_t now, std::int64_t days) {
  constexpr std::int64_t kDayMs = 86'400'000;
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  std::int64_t span = 0;
  // Example: now 100,000,000 and 1 day give span 86,400,000 and cutoff 13,600,000; an overflowing
  // product saturates toward the sign of days.
  if (__builtin_mul_overflow(days, kDayMs, &span)) span = days > 0 ? kMax : kMin;
  std::int64_t cutoff = 0;
  if (__builtin_sub_overflow(now, span, &cutoff)) cutoff = span > 0 ? kMin : kMax;
  return cutoff;
}

}  // namespace vorn
