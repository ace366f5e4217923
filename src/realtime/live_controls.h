#pragma once
// The page's own audio, pause and resume. Each holds the session lock for its whole body.
#include <string_view>

#include "core/result.h"
#include "realtime/live_session.h"

namespace vorn {

struct App;

inline constexpr const char* kNoActiveWebSocket = "No active WebSocket";

[[nodiscard]] Status send_audio_chunk(LiveSession& live, std::string_view audio_base64);
[[nodiscard]] Status pause_realtime_session(App& app, LiveSession& live);
[[nodiscard]] Status resume_realtime_session(LiveSession& live);

}  // namespace vorn
