#include "realtime/listening/question_detection.h"

#include "core/native_events.h"
#include "realtime/client_messages.h"
#include "realtime/listening/question_backend_check.h"
#include "realtime/listening/question_detection_request.h"
#include "realtime/listening/question_heuristics.h"
#include "realtime/listening/text_measure.h"

namespace vorn {
namespace {

struct Recorded {
  std::string transcript_text;
  std::optional<std::string> current_question;
  std::optional<std::string> token;
};

// Appends the text to the recent transcript; none when nothing is to be detected (paused, poisoned,
// another session, or an answer streaming).
std::optional<Recorded> record_transcription(const SessionTicket& ticket, const std::string& text) {
  auto session = lock_current(ticket);
  if (!session || (*session)->is_paused) return std::nullopt;
  RealtimeSession& s = **session;
  s.recent_transcript.push_back(text);
  while (s.recent_transcript.size() > kRecentTranscriptEntries) s.recent_transcript.erase(s.recent_transcript.begin());
  s.recent_transcript_text = join_with_space({s.recent_transcript.begin(), s.recent_transcript.end()});
  if (s.answer_streaming) return std::nullopt;
  return Recorded{s.recent_transcript_text, s.current_question, s.auth_token};
}

std::optional<QuestionCandidate> find_candidate(const std::string& text, const Recorded& recorded,
                                                const DetectionEnv& env) {
  auto local = text.find('?') != std::string::npos ? pick_local_question(text) : pick_question_without_mark(text);
  if (local) return QuestionCandidate{*local, is_follow_up_question(recorded.current_question, text, *local)};
  if (!recorded.token) return std::nullopt;
  auto window = question_detection_window(recorded.transcript_text);
  if (!window) return std::nullopt;
  return check_question_with_backend({env.base_url, *recorded.token, recorded.current_question, *window});
}

}  // namespace

void detect_question(const SessionTicket& ticket, const DetectionEnv& env, std::string_view transcription) {
  std::string text(trim(transcription));
  if (text.empty()) return;
  auto recorded = record_transcription(ticket, text);
  if (!recorded) return;
  auto candidate = find_candidate(text, *recorded, env);
  if (!candidate) return;

  // Promotion, the answer request and its mark in one locked section: two tasks can never both ask
  // for an answer to one question, and the mark is set only for a request that entered the queue.
  auto now = env.clock.now();
  std::optional<Promotion> promotion;
  {
    auto session = lock_current(ticket);
    if (!session) return;
    RealtimeSession& s = **session;
    promotion = promote_question(s, *candidate, now);
    if (!promotion) return;
    s.shown.question = promotion->question;
    s.shown.answer.clear();
    if (promotion->answer_allowed && s.ws_sender &&
        s.ws_sender->put(OutgoingMessage::text_message(response_create_message(s.reply_token_budget))))
      mark_answer_requested(s, now);
  }
  emit_question_promoted(env.events, *promotion);
}

void emit_question_promoted(EventSink& events, const Promotion& promotion) {
  try {
    events.emit_to_all(native_event::realtime_question_promoted,
                       Json{{"question", promotion.question}, {"priority", promotion.priority}});
  } catch (...) {
    // A page that cannot be reached does not undo the answer already asked for.
  }
}

}  // namespace vorn
