#pragma once
#include <string_view>

#include "core/result.h"

namespace vorn {

class Dispatcher;
struct App;

inline constexpr const char* kNoActiveWebSocket = "No active WebSocket";

// The page's own audio, pause and resume; each holds the session lock for its whole body.
[[nodiscard]] Status send_audio_chunk(App& app, std::string_view audio_base64);
[[nodiscard]] Status pause_realtime_session(App& app);
[[nodiscard]] Status resume_realtime_session(App& app);

// start_realtime_session, stop_realtime_session, pause_realtime_session, resume_realtime_session,
// send_audio_chunk. The start connects to the RealtimeEndpoint registered in app.state (the app gates
// the test seams), else to the provider of the build.
void register_realtime_commands(Dispatcher& dispatcher);

}  // namespace vorn
