/*
 * Handles the realtime service's messages. handle_server_event parses each text and sends it by
 * its "type" to a handler. Each handler changes the shared session record under its lock and emits
 * page events to every page. Every handler first compares the reader's ticket epoch with the
 * record's: once a newer session owns the record, the old reader changes nothing and emits
 * nothing. Handlers release the lock before logging at length, reporting usage or detecting
 * questions.
 */
#include "realtime/event_reader.h"

#include <limits>

#include "core/app.h"
#include "core/log.h"
#include "core/native_events.h"
#include "realtime/client_messages.h"

namespace vorn {

namespace {

auto logger() {
  return log::target("app_lib::realtime");
}

void emit(const ReaderContext& r, std::string_view event, std::optional<Json> payload = std::nullopt) {
  r.app.events.emit_to_all(event, std::move(payload));
}

// The record for this reader's session; empty when the lock is poisoned. `stale` is set when a newer
// session owns the record: the reader then leaves it, and the pages, alone.
struct Access {
  // Holds the session lock while present; empty when the lock could not be taken or the reader is
  // stale.
  std::optional<SharedRealtimeSession::Lock> lock;
  bool stale = false;
};
// When the lock fails, the result has no lock and stale is false. Handlers then still emit their
// page events but leave the record untouched.
Access access(const ReaderContext& r) {
  auto held = r.ticket.session->lock();
  if (!held) return {};
  // Returning without the lock drops the held one here, so a stale reader never keeps the record
  // locked.
  if ((*held)->epoch != r.ticket.epoch) return {std::nullopt, true};
  return {std::move(*held), false};
}

// The lock is taken and released again before this returns, so a handler that needs the record
// must call access afresh.
bool is_stale(const ReaderContext& r) {
  return access(r).stale;
}

const Json* pointer(const Json& doc, const char* path) {
  Json::json_pointer ptr(path);
  // contains checks the whole path first, so a missing key gives nullptr instead of an exception
  // from at.
  return doc.contains(ptr) ? &doc.at(ptr) : nullptr;
}

// An error ends any answer in progress: request time, streaming flags, accumulated text and the
// shown answer are all cleared, so the next delta starts a fresh answer.
void on_error(const ReaderContext& r, const Json& event) {
  auto a = access(r);
  if (a.stale) return;
  if (a.lock) {
    auto& s = **a.lock;
    s.answer_requested_at.reset();
    s.answer_streaming = false;
    s.answer_requested = false;
    s.accumulated_answer.clear();
    s.shown.answer.clear();
    s.shown.answering = false;
    // Unlocked before logging and emitting; the message falls back to a fixed text when
    // /error/message is missing or not a string.
    a.lock.reset();
  }
  const Json* message = pointer(event, "/error/message");
  std::string text = message && message->is_string() ? message->get<std::string>() : "Realtime API error";
  logger()->error("[realtime] erreur API: {}", text);
  emit(r, native_event::realtime_answer_error, Json(text));
}

// session.created is answered with a session.update built from the reader's language and
// instructions. Neither a stale reader nor one without a lock sends anything.
void on_session_created(const ReaderContext& r) {
  auto a = access(r);
  if (!a.lock) return;
  (void)enqueue(**a.lock, OutgoingMessage::text_message(session_update_message(r.language, r.instructions)));
}

void on_text_delta(const ReaderContext& r, const Json& event) {
  auto it = event.find("delta");
  if (it == event.end() || !it->is_string()) return;
  // Checked before the raw delta is emitted, so a stale reader forwards nothing.
  if (is_stale(r)) return;
  const auto& delta = it->get_ref<const std::string&>();
  emit(r, native_event::realtime_response_delta, Json(delta));
  auto a = access(r);
  if (!a.lock) return;
  auto& s = **a.lock;
  std::string question = answer_question(s);
  // The first delta of an answer starts streaming, records the time to the first token since the
  // request, and announces the start with the question.
  if (!s.answer_streaming) {
    s.answer_streaming = true;
    s.accumulated_answer.clear();
    s.metrics.first_token_ms = elapsed_ms(s.answer_requested_at);
    s.metrics.updated_at = now_epoch_ms();
    s.shown.question = question;
    s.shown.answer.clear();
    s.shown.answering = true;
    emit(r, native_event::realtime_answer_start, Json{{"question", question}});
    emit(r, native_event::realtime_debug_metrics, to_json(s.metrics));
  }
  // Each chunk event carries the whole answer so far: the deltas "Hel" and "lo" give the chunks
  // "Hel" and "Hello".
  s.accumulated_answer += delta;
  s.shown.answer = s.accumulated_answer;
  emit(r, native_event::realtime_answer_chunk, Json{{"accumulated", s.accumulated_answer}, {"question", question}});
}

// Accepts only a non-negative integer total_tokens; a missing field, a float, a negative number or
// a string gives nullopt, and the exchange goes uncounted.
std::optional<std::uint64_t> token_count(const Json* usage) {
  if (!usage || !usage->is_object()) return std::nullopt;
  auto it = usage->find("total_tokens");
  if (it == usage->end()) return std::nullopt;
  if (it->is_number_unsigned()) return it->get<std::uint64_t>();
  if (it->is_number_integer() && it->get<std::int64_t>() >= 0) return it->get<std::uint64_t>();
  return std::nullopt;
}

void on_response_done(const ReaderContext& r, const Json& event) {
  if (is_stale(r)) return;
  // response.done reaches the pages even when the record cannot be locked afterwards.
  emit(r, native_event::realtime_response_done);
  auto a = access(r);
  if (!a.lock) return;
  auto& s = **a.lock;
  const Json* usage = pointer(event, "/response/usage");
  logger()->info("[realtime][usage] response.done reçu — /response/usage présent: {}, brut: {}", usage != nullptr,
                 usage ? usage->dump() : std::string("absent"));
  std::optional<LiveUsage> report;
  bool without_reservation = false;
  if (auto tokens = token_count(usage)) {
    // Saturates rather than wrapping: a total that went back to small would under-report the reservation.
    s.session_total_tokens = *tokens > std::numeric_limits<std::uint64_t>::max() - s.session_total_tokens
                                 ? std::numeric_limits<std::uint64_t>::max()
                                 : s.session_total_tokens + *tokens;
    logger()->info("[realtime][usage] +{} tokens cet échange, total session: {}", *tokens, s.session_total_tokens);
    // A report needs both an auth token and a reservation id; a token without a reservation only
    // logs a warning later, and no token means neither happens.
    if (s.auth_token) {
      if (s.reservation_id)
        report = LiveUsage{*s.auth_token, *s.reservation_id, s.session_total_tokens};
      else
        without_reservation = true;
    }
  } else {
    logger()->warn(
        "[realtime][usage] Pas de total_tokens exploitable dans ce response.done — usage non compté pour cet "
        "échange");
  }
  // Measured before answer_requested_at is reset below, since the reset would make it nullopt.
  auto took = elapsed_ms(s.answer_requested_at);
  s.answer_requested = false;
  s.answer_requested_at.reset();
  // Without streaming no answer was shown, so only the request flags are cleared and no answer_end
  // is sent.
  if (s.answer_streaming) {
    std::string question = answer_question(s);
    std::string answer = std::exchange(s.accumulated_answer, {});
    s.answer_streaming = false;
    s.metrics.total_answer_ms = took;
    s.metrics.updated_at = now_epoch_ms();
    s.shown.answering = false;
    // The page keeps what it streamed when the end carries no answer, and stores only a real one.
    if (answer.find_first_not_of(" \t\n\r") != std::string::npos) {
      s.shown.answer = answer;
      s.shown.answers.push_back({question, answer});
    }
    emit(r, native_event::realtime_answer_end, Json{{"answer", std::move(answer)}, {"question", std::move(question)}});
    emit(r, native_event::realtime_debug_metrics, to_json(s.metrics));
  }
  // Released before reporting, so report_live_usage runs without holding the session lock.
  a.lock.reset();
  if (report) {
    logger()->info("[realtime][usage] Report en cours — reservationId={}, totalTokens={}", report->reservation_id,
                   report->total_tokens);
    if (r.listening) r.listening->report_live_usage(std::move(*report));
  } else if (without_reservation) {
    logger()->warn(
        "[realtime][usage] reservation_id absent — impossible de reporter l'usage en direct pour cet échange (voir "
        "fetch_realtime_ephemeral_token)");
  }
}

void on_transcript_delta(const ReaderContext& r, const Json& event) {
  auto it = event.find("delta");
  if (it == event.end() || !it->is_string() || is_stale(r)) return;
  // Partial transcripts go straight to the pages with isFinal false and leave the record as it is.
  emit(r, native_event::realtime_transcript_delta, Json{{"text", *it}, {"isFinal", false}});
}

void on_transcript_completed(const ReaderContext& r, const Json& event) {
  auto it = event.find("transcript");
  if (it == event.end() || !it->is_string() || is_stale(r)) return;
  const auto& raw = it->get_ref<const std::string&>();
  // Normalizing happens before the lock is taken, which is why staleness is checked again just
  // after.
  std::string text = r.listening ? r.listening->normalize_transcript(raw) : raw;
  auto a = access(r);
  if (a.stale) return;
  std::optional<Json> metrics;
  if (a.lock) {
    auto& s = **a.lock;
    s.shown.transcript.push_back({text, now_epoch_ms()});
    // STT time counts from the last audio sent to this final transcript.
    s.metrics.stt_ms = elapsed_ms(s.last_audio_sent_at);
    s.metrics.updated_at = now_epoch_ms();
    metrics = to_json(s.metrics);
    // Released before emitting and before detect_question, which gets the ticket and the
    // normalized text.
    a.lock.reset();
  }
  emit(r, native_event::realtime_transcript_final, Json{{"text", text}, {"isFinal", true}});
  if (metrics) emit(r, native_event::realtime_debug_metrics, std::move(*metrics));
  if (r.listening) r.listening->detect_question(r.ticket, std::move(text));
}

}  // namespace

std::optional<std::uint64_t> elapsed_ms(const std::optional<MonoInstant>& instant) {
  if (!instant) return std::nullopt;
  auto since = std::chrono::steady_clock::now() - *instant;
  // Guards against an instant that lies ahead; duration_cast then truncates, so 1.9 ms reads as 1.
  if (since.count() < 0) return 0;
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

std::uint64_t now_epoch_ms() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  // A clock set before the epoch reads as 0 and not as a wrapped huge value.
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

void handle_server_event(const ReaderContext& r, std::string_view text) {
  // With exceptions off, malformed text parses to a discarded value that is not an object, so it
  // is ignored below.
  Json event = Json::parse(text, nullptr, false);
  if (!event.is_object()) return;
  auto type_it = event.find("type");
  if (type_it == event.end() || !type_it->is_string()) return;
  const auto& type = type_it->get_ref<const std::string&>();
  if (type == "error") {
    on_error(r, event);
  } else if (type == "session.created") {
    on_session_created(r);
  } else if (type == "response.text.delta" || type == "response.output_text.delta") {
    on_text_delta(r, event);
  } else if (type == "response.done") {
    on_response_done(r, event);
  } else if (type == "conversation.item.input_audio_transcription.delta") {
    on_transcript_delta(r, event);
  } else if (type == "conversation.item.input_audio_transcription.completed") {
    on_transcript_completed(r, event);
  }
}

// Marks the session inactive and drops its sender so nothing more is sent; the pages hear of the
// disconnect even when the lock failed, but not from a stale reader.
void handle_end_of_connection(const ReaderContext& r) {
  auto a = access(r);
  if (a.stale) return;
  if (a.lock) {
    (*a.lock)->is_active = false;
    (*a.lock)->ws_sender.reset();
    a.lock.reset();
  }
  emit(r, native_event::realtime_disconnected);
}

}  // namespace vorn
