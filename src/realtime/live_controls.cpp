/*
 * Page-driven controls over the live session record: forwarding one audio chunk, pausing (which
 * also cancels a requested answer and clears the provider's audio buffer) and resuming. Each one
 * fails only when the record lock or a put fails.
 */
#include "realtime/live_controls.h"

#include "core/app.h"
#include "core/native_events.h"
#include "realtime/client_messages.h"

namespace vorn {

Status send_audio_chunk(LiveSession& live, std::string_view audio_base64) {
  auto held = VORN_TRY(live.record->lock());
  // Audio that arrives while the session is inactive or paused is dropped and reported as success.
  if (!held->is_active || held->is_paused) return {};
  held->last_audio_sent_at = std::chrono::steady_clock::now();
  if (!held->ws_sender) return fail(kNoActiveWebSocket);
  return held->ws_sender->put(audio_append(audio_base64));
}

Status pause_realtime_session(App& app, LiveSession& live) {
  auto held = VORN_TRY(live.record->lock());
  auto& s = *held;
  s.is_paused = true;
  if (s.ws_sender) {
    // The cancel goes out only when an answer was requested. Put failures here are ignored, so the
    // local state below is reset either way.
    if (s.answer_requested) (void)s.ws_sender->put(OutgoingMessage::text_message(response_cancel_message()));
    (void)s.ws_sender->put(OutgoingMessage::text_message(audio_clear_message()));
  }
  s.answer_requested = false;
  s.answer_requested_at.reset();
  if (s.answer_streaming) {
    s.answer_streaming = false;
    s.accumulated_answer.clear();
    s.shown.answering = false;
    app.events.emit_to_all(native_event::realtime_answer_interrupted, std::nullopt);
  }
  return {};
}

Status resume_realtime_session(LiveSession& live) {
  auto held = VORN_TRY(live.record->lock());
  held->is_paused = false;
  return {};
}

}  // namespace vorn
