#pragma once
// The monotonic time of question detection's windows, behind a seam so tests can move it by hand.
#include <chrono>

namespace vorn {

struct MonotonicClock {
  virtual ~MonotonicClock() = default;
  virtual std::chrono::steady_clock::time_point now() const = 0;
};

struct SteadyClock final : MonotonicClock {
  std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace vorn
