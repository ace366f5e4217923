#pragma once
// The microphone status from PulseAudio (or PipeWire's PulseAudio server), asked afresh on every call.
#include <chrono>

#include "platform/microphone_status.h"

namespace vorn {

class PulseMicrophoneStatus final : public MicrophoneStatus {
 public:
  // A server that has not answered within `timeout` counts as absent.
  explicit PulseMicrophoneStatus(std::chrono::milliseconds timeout = std::chrono::milliseconds(1500))
      : timeout_(timeout) {}
  bool has_usable_input() override;

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace vorn
