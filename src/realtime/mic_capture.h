#pragma once
// The microphone as the live session's audio source: a "mic-capture" thread fed by the audio
// interface's callback through a small bounded channel.
#include <chrono>
#include <memory>

#include "core/result.h"
#include "realtime/realtime_session.h"

namespace vorn {

struct App;
class AudioInput;

inline constexpr std::chrono::milliseconds kMicReceiveTimeout{500};
inline constexpr std::chrono::seconds kMicNoSignalDelay{5};

// Opens the default input and starts the capture thread. The error text is the reason, which the
// caller logs before failing the start with "mic_capture_start_failed".
Result<AudioSourceHandle> start_mic_capture(App& app, std::shared_ptr<AudioInput> input, const SessionTicket& ticket);

}  // namespace vorn
