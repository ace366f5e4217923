#pragma once
// The promotion rules of question detection: which candidate becomes the current question, and
// whether an answer may be asked for. Works on any session record with the fields named below, under
// that record's lock; the caller supplies the time so that the windows can be tested without sleeping.
#include <chrono>
#include <optional>
#include <string>

#include "realtime/listening/question_heuristics.h"
#include "realtime/listening/text_measure.h"

namespace vorn {

struct QuestionCandidate {
  std::string text;
  bool follow_up = false;  // more context for, or a clarification of, the current question
};

struct Promotion {
  std::string question;
  double priority = 0;
  bool answer_allowed = false;  // no answer requested within the last 15 s
};

// Applies the rules to `session` and records the promotion in it, or returns none when the candidate
// is dropped (paused, answer streaming, too close to the previous promotion, a repeat, a fragment).
template <class Session, class Instant>
std::optional<Promotion> promote_question(Session& session, const QuestionCandidate& candidate, Instant now) {
  using std::chrono::seconds;
  if (session.is_paused || session.answer_streaming) return std::nullopt;
  if (!candidate.follow_up && session.last_promotion_at && now - *session.last_promotion_at < seconds(8))
    return std::nullopt;
  if (session.last_promoted_question && session.last_promotion_at) {
    auto elapsed = now - *session.last_promotion_at;
    const std::string& previous = *session.last_promoted_question;
    if (equal_ignoring_ascii_case(candidate.text, previous) && elapsed < seconds(10)) return std::nullopt;
    if (elapsed <= seconds(12) && is_compound_question(previous) && candidate.text.size() <= 80 &&
        count_words(candidate.text) <= 12)
      return std::nullopt;
  }

  std::string question = candidate.follow_up && session.current_question
                             ? merge_question(*session.current_question, candidate.text)
                             : candidate.text;
  session.current_question = question;
  session.last_promoted_question = question;
  session.last_promotion_at = now;

  bool recently_requested =
      session.answer_requested && session.answer_requested_at && now - *session.answer_requested_at < seconds(15);
  return Promotion{std::move(question), candidate.follow_up ? 0.72 : 0.85, !recently_requested};
}

// Marks the answer as requested at the instant its `response.create` entered the queue.
template <class Session, class Instant>
void mark_answer_requested(Session& session, Instant sent_at) {
  session.answer_requested = true;
  session.answer_requested_at = sent_at;
}

}  // namespace vorn
