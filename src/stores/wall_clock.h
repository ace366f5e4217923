#pragma once
// The wall clock the stores stamp rows with: the system clock in the app, a set time in tests.
#include <chrono>
#include <cstdint>

#include "core/result.h"

namespace vorn {

struct WallClock {
  virtual ~WallClock() = default;
  virtual std::chrono::system_clock::time_point now() const = 0;
};

struct SystemWallClock final : WallClock {
  std::chrono::system_clock::time_point now() const override { return std::chrono::system_clock::now(); }
};

inline constexpr const char* kClockBeforeEpoch = "second time provided was later than self";

// Whole milliseconds since the Unix epoch (rounded down); a time before the epoch fails.
[[nodiscard]] Result<std::int64_t> epoch_ms(std::chrono::system_clock::time_point t);
[[nodiscard]] Result<std::int64_t> now_ms(const WallClock& clock);

// now − days × 86,400,000, clamped to the 64-bit range instead of wrapping.
std::int64_t days_before(std::int64_t now, std::int64_t days);

}  // namespace vorn
