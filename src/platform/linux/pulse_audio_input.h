#pragma once
// The default PulseAudio source (PipeWire serves the same protocol). The server is the one libpulse
// finds by itself (PULSE_SERVER, the user's runtime folder); it is never spawned.
#include "platform/audio_input.h"

namespace vorn {

class PulseAudioInput final : public AudioInput {
 public:
  std::optional<InputDevice> default_input() override;
  // Rate and channels of the source; the format is always 32-bit float, which the server converts to.
  Result<InputConfig> input_config(const InputDevice& device) override;
  // A record stream with fragments of about 20 ms: with the default buffering nothing arrives for seconds.
  Result<std::unique_ptr<InputStream>> build_stream(const InputDevice& device, const InputConfig& config,
                                                    InputDataFn on_data, InputErrorFn on_error) override;
};

}  // namespace vorn
