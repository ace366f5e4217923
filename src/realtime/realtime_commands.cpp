#include "realtime/realtime_commands.h"

#include "core/app.h"
#include "lib/dispatcher.h"
#include "realtime/client_messages.h"
#include "realtime/session_lifecycle.h"

namespace vorn {

Status send_audio_chunk(App& app, std::string_view audio_base64) {
  auto held = VORN_TRY(realtime_session_of(app)->lock());
  if (!held->is_active || held->is_paused) return {};
  held->last_audio_sent_at = std::chrono::steady_clock::now();
  if (!held->ws_sender) return fail(kNoActiveWebSocket);
  return held->ws_sender->put(OutgoingMessage::text_message(audio_append_message(audio_base64)));
}

Status pause_realtime_session(App& app) {
  auto held = VORN_TRY(realtime_session_of(app)->lock());
  auto& s = *held;
  s.is_paused = true;
  if (s.ws_sender) {
    if (s.answer_requested) (void)s.ws_sender->put(OutgoingMessage::text_message(response_cancel_message()));
    (void)s.ws_sender->put(OutgoingMessage::text_message(audio_clear_message()));
  }
  s.answer_requested = false;
  s.answer_requested_at.reset();
  if (s.answer_streaming) {
    s.answer_streaming = false;
    s.accumulated_answer.clear();
    app.events.emit_to_all("realtime:answer-interrupted", std::nullopt);
  }
  return {};
}

Status resume_realtime_session(App& app) {
  auto held = VORN_TRY(realtime_session_of(app)->lock());
  held->is_paused = false;
  return {};
}

namespace {

Result<Json> null_or_error(Status status) {
  if (!status) return std::unexpected(status.error());
  return Json(nullptr);
}

Result<Json> start_command(App& app, const CommandCall& call) {
  Args args(call);
  StartRequest request;
  request.token = VORN_TRY(args.get<std::string>("token"));
  request.context = VORN_TRY(args.opt<ListenContext>("context"));
  request.audio_source = VORN_TRY(args.opt<std::string>("audioSource"));
  const auto* endpoint = app.state.get<RealtimeEndpoint>();
  return null_or_error(start_live_session(app, request, endpoint ? *endpoint : realtime_endpoint(false)));
}

}  // namespace

void register_realtime_commands(Dispatcher& dispatcher) {
  dispatcher.bind("start_realtime_session", start_command);
  dispatcher.bind("stop_realtime_session",
                  [](App& app, const CommandCall&) { return null_or_error(stop_live_session(app)); });
  dispatcher.bind("pause_realtime_session",
                  [](App& app, const CommandCall&) { return null_or_error(pause_realtime_session(app)); });
  dispatcher.bind("resume_realtime_session",
                  [](App& app, const CommandCall&) { return null_or_error(resume_realtime_session(app)); });
  dispatcher.bind("send_audio_chunk", [](App& app, const CommandCall& call) -> Result<Json> {
    auto audio = VORN_TRY(Args(call).get<std::string>("audioBase64"));
    return null_or_error(send_audio_chunk(app, audio));
  });
}

}  // namespace vorn
