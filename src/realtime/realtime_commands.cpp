#include "realtime/realtime_commands.h"

#include "core/app.h"
#include "core/dispatcher.h"
#include "realtime/live_controls.h"
#include "realtime/session_lifecycle.h"

namespace vorn {

namespace {

Result<Json> start_command(const RealtimeEndpoint& endpoint, App& app, const CommandCall& call) {
  Args args(call);
  StartRequest request;
  request.token = VORN_TRY(args.get<std::string>("token"));
  request.context = VORN_TRY(args.opt<ListenContext>("context"));
  request.audio_source = VORN_TRY(args.opt<std::string>("audioSource"));
  return null_reply(start_live_session(app, request, endpoint));
}

}  // namespace

void register_realtime_commands(Dispatcher& dispatcher, const RealtimeEndpoint& endpoint) {
  dispatcher.bind("start_realtime_session",
                  [&endpoint](App& app, const CommandCall& call) { return start_command(endpoint, app, call); });
  dispatcher.bind("stop_realtime_session",
                  [](App& app, const CommandCall&) { return null_reply(stop_live_session(app)); });
  dispatcher.bind("pause_realtime_session",
                  [](App& app, const CommandCall&) { return null_reply(pause_realtime_session(app)); });
  dispatcher.bind("resume_realtime_session",
                  [](App& app, const CommandCall&) { return null_reply(resume_realtime_session(app)); });
  dispatcher.bind("send_audio_chunk", [](App& app, const CommandCall& call) -> Result<Json> {
    auto audio = VORN_TRY(Args(call).get<std::string>("audioBase64"));
    return null_reply(send_audio_chunk(app, audio));
  });
}

}  // namespace vorn
