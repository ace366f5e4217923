#pragma once
// The page's own audio, pause and resume. Each holds the session lock for its whole body.
#include <string_view>

#include "core/result.h"

namespace vorn {

struct App;

inline constexpr const char* kNoActiveWebSocket = "No active WebSocket";

[[nodiscard]] Status send_audio_chunk(App& app, std::string_view audio_base64);
[[nodiscard]] Status pause_realtime_session(App& app);
[[nodiscard]] Status resume_realtime_session(App& app);

}  // namespace vorn
