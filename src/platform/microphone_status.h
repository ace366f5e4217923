#pragma once
// Whether the desktop's sound server offers a microphone the app can record from.
namespace vorn {

struct MicrophoneStatus {
  virtual ~MicrophoneStatus() = default;
  // True when the sound server answers and has a default input source. May block briefly; any thread.
  [[nodiscard]] virtual bool has_usable_input() = 0;
};

}  // namespace vorn
