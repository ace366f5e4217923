#pragma once
// Starting and stopping the live session.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/result.h"
#include "realtime/listen_context.h"
#include "realtime/live_session.h"
#include "realtime/realtime_endpoint.h"
#include "realtime/realtime_session.h"

namespace vorn {

struct App;

inline constexpr const char* kSessionAlreadyActive = "Session already active";
inline constexpr const char* kStoppedDuringStart = "Session stopped before it started";

struct StartRequest {
  std::string token;
  std::optional<ListenContext> context;  // none: the stored context
  std::optional<std::string> audio_source;
};

// How long a stop waits for the service to answer its close before cutting the connection.
inline constexpr std::chrono::milliseconds kCloseGrace{2000};

[[nodiscard]] Status start_live_session(App& app, LiveSession& live, const StartRequest& request,
                                        const RealtimeEndpoint& endpoint);
[[nodiscard]] Status stop_live_session(LiveSession& live);

}  // namespace vorn
