/*
 * Binds the six realtime commands to the dispatcher as closures over the shared live session. Each
 * result with no payload becomes a null reply.
 */
#include "realtime/realtime_commands.h"

#include "core/app.h"
#include "core/dispatcher.h"
#include "realtime/live_controls.h"
#include "realtime/session_lifecycle.h"

namespace vorn {

namespace {

// token is required, while context and audioSource are optional. A missing or ill-typed argument
// returns its error before any start is attempted.
Result<Json> start_command(LiveSession& live, const RealtimeEndpoint& endpoint, App& app, const CommandCall& call) {
  Args args(call);
  StartRequest request;
  request.token = VORN_TRY(args.get<std::string>("token"));
  request.context = VORN_TRY(args.opt<ListenContext>("context"));
  request.audio_source = VORN_TRY(args.opt<std::string>("audioSource"));
  return null_reply(start_live_session(app, live, request, endpoint));
}

}  // namespace

void register_realtime_commands(Dispatcher& dispatcher, LiveSession& live, const RealtimeEndpoint& endpoint) {
  // live and endpoint are captured by reference, so both must outlive the dispatcher's bindings.
  dispatcher.bind("start_realtime_session", [&live, &endpoint](App& app, const CommandCall& call) {
    return start_command(live, endpoint, app, call);
  });
  dispatcher.bind("stop_realtime_session",
                  [&live](App&, const CommandCall&) { return null_reply(stop_live_session(live)); });
  dispatcher.bind("pause_realtime_session",
                  [&live](App& app, const CommandCall&) { return null_reply(pause_realtime_session(app, live)); });
  dispatcher.bind("resume_realtime_session",
                  [&live](App&, const CommandCall&) { return null_reply(resume_realtime_session(live)); });
  dispatcher.bind("get_live_session", [&live](App&, const CommandCall&) -> Result<Json> {
    // Renders under the record lock. The reply is null while no session is active.
    auto held = VORN_TRY(live.record->lock());
    return shown_session_json(*held);
  });
  dispatcher.bind("send_audio_chunk", [&live](App&, const CommandCall& call) -> Result<Json> {
    auto audio = VORN_TRY(Args(call).get<std::string>("audioBase64"));
    return null_reply(send_audio_chunk(live, audio));
  });
}

}  // namespace vorn
