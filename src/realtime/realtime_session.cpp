/*
 * Helpers over the live session record: JSON views for the debug figures and for a reloading page,
 * the epoch-checked lock that actors take, and the guarded put into the connection's queue.
 */
#include "realtime/realtime_session.h"

namespace vorn {

Json to_json(const DebugMetrics& m) {
  auto figure = [](const std::optional<std::uint64_t>& v) { return v ? Json(*v) : Json(nullptr); };
  return Json{{"sttMs", figure(m.stt_ms)},
              {"firstTokenMs", figure(m.first_token_ms)},
              {"totalAnswerMs", figure(m.total_answer_ms)},
              {"updatedAt", m.updated_at}};
}

Json shown_session_json(const RealtimeSession& session) {
  if (!session.is_active) return Json(nullptr);
  const ShownSession& shown = session.shown;
  Json transcript = Json::array(), answers = Json::array();
  for (const auto& line : shown.transcript) transcript.push_back({{"text", line.text}, {"at", line.at}});
  for (const auto& pair : shown.answers) answers.push_back({{"question", pair.question}, {"answer", pair.answer}});
  return Json{{"startedAt", shown.started_at}, {"paused", session.is_paused}, {"transcript", std::move(transcript)},
              {"question", shown.question},    {"answer", shown.answer},      {"answering", shown.answering},
              {"answers", std::move(answers)}};
}

std::optional<SharedRealtimeSession::Lock> lock_current(const SessionTicket& ticket) {
  auto held = ticket.session->lock();
  // A record whose epoch differs belongs to a newer session. Returning nullopt drops held, which
  // releases the lock at once.
  if (!held || (*held)->epoch != ticket.epoch) return std::nullopt;
  return std::move(*held);
}

std::string answer_question(const RealtimeSession& session) {
  return session.current_question.value_or("Realtime question");
}

Status enqueue(const RealtimeSession& session, OutgoingMessage message) {
  // Without a queue, the put fails with the same channel closed text as a closed receiver, so
  // callers see one error for both cases.
  if (!session.ws_sender) return fail(kChannelClosed);
  return session.ws_sender->put(std::move(message));
}

}  // namespace vorn
