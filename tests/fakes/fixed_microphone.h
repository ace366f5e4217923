#pragma once
// A microphone probe whose answer the test sets.
#include <atomic>

#include "platform/microphone_status.h"

namespace vorn {

struct FixedMicrophone final : MicrophoneStatus {
  explicit FixedMicrophone(bool usable_input) : usable(usable_input) {}
  bool has_usable_input() override { return usable; }
  std::atomic<bool> usable;
};

}  // namespace vorn
