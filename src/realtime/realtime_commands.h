#pragma once
#include "realtime/live_session.h"
#include "realtime/realtime_endpoint.h"

namespace vorn {

class Dispatcher;

// start_realtime_session, stop_realtime_session, pause_realtime_session, resume_realtime_session,
// send_audio_chunk and get_live_session (what a page loaded mid-session shows again), over the one
// `live` session. The start connects to `endpoint` (the app chooses it, gating the test seams).
void register_realtime_commands(Dispatcher& dispatcher, LiveSession& live, const RealtimeEndpoint& endpoint);

}  // namespace vorn
