#pragma once
namespace vorn {

class Dispatcher;

// start_realtime_session, stop_realtime_session, pause_realtime_session, resume_realtime_session,
// send_audio_chunk. The start connects to the RealtimeEndpoint registered in app.state (the app gates
// the test seams), else to the provider of the build.
void register_realtime_commands(Dispatcher& dispatcher);

}  // namespace vorn
