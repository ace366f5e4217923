#pragma once
// The system's default audio input, as the microphone capture uses it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/result.h"

namespace vorn {

enum class SampleFormat { f32, i16 };
// "F32", "I16": the short names in the capture's messages.
const char* sample_format_name(SampleFormat format);

struct InputDevice {
  std::string name;
};

struct InputConfig {
  std::uint32_t sample_rate = 0;
  std::uint16_t channels = 0;
  SampleFormat format = SampleFormat::f32;
};

// A built input stream. Callbacks run on the audio interface's own thread; once the stream is
// destroyed none runs any more.
class InputStream {
 public:
  virtual ~InputStream() = default;
  [[nodiscard]] virtual Status play() = 0;
};

using InputDataFn = std::function<void(std::span<const float> interleaved)>;
using InputErrorFn = std::function<void(const std::string& error)>;

class AudioInput {
 public:
  virtual ~AudioInput() = default;
  // None when there is no input device (or no sound server to ask).
  virtual std::optional<InputDevice> default_input() = 0;
  virtual Result<InputConfig> input_config(const InputDevice& device) = 0;
  virtual Result<std::unique_ptr<InputStream>> build_stream(const InputDevice& device, const InputConfig& config,
                                                            InputDataFn on_data, InputErrorFn on_error) = 0;
};

}  // namespace vorn
