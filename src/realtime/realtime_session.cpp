#include "realtime/realtime_session.h"

namespace vorn {

Json to_json(const DebugMetrics& m) {
  auto figure = [](const std::optional<std::uint64_t>& v) { return v ? Json(*v) : Json(nullptr); };
  return Json{{"sttMs", figure(m.stt_ms)},
              {"firstTokenMs", figure(m.first_token_ms)},
              {"totalAnswerMs", figure(m.total_answer_ms)},
              {"updatedAt", m.updated_at}};
}

std::optional<SharedRealtimeSession::Lock> lock_current(const SessionTicket& ticket) {
  auto held = ticket.session->lock();
  if (!held || (*held)->epoch != ticket.epoch) return std::nullopt;
  return std::move(*held);
}

std::string answer_question(const RealtimeSession& session) {
  return session.current_question.value_or("Realtime question");
}

Status enqueue(const RealtimeSession& session, OutgoingMessage message) {
  if (!session.ws_sender) return fail(kChannelClosed);
  return session.ws_sender->put(std::move(message));
}

}  // namespace vorn
