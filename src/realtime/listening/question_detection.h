#pragma once
// One question-detection task per finished transcription: record the text, find a question locally or
// ask the backend, apply the promotion rules, tell the pages and ask for an answer.
//
// Works on the live-session record behind its Guarded lock. The record's outgoing queue is reached
// through `try_enqueue_text(sender, text)`, found by argument-dependent lookup, which returns false
// when the writer has ended.
#include <string>
#include <string_view>

#include "core/events.h"
#include "core/guarded.h"
#include "realtime/listening/monotonic_clock.h"
#include "realtime/listening/question_backend_check.h"
#include "realtime/listening/question_detection_request.h"
#include "realtime/listening/question_heuristics.h"
#include "realtime/listening/question_promotion.h"
#include "realtime/listening/text_measure.h"

namespace vorn {

inline constexpr std::size_t kRecentTranscriptEntries = 10;

struct DetectionEnv {
  EventSink& events;
  const MonotonicClock& clock;
  std::string base_url;  // of the backend, for the question check
};

// The compact JSON text of `response.create` asking for a text answer of at most `max_output_tokens`.
std::string response_create_text(std::uint32_t max_output_tokens);
void emit_question_promoted(EventSink& events, const Promotion& promotion);

template <class Session>
void detect_question(Guarded<Session>& guarded, const DetectionEnv& env, std::string_view transcription) {
  std::string text(trim(transcription));
  if (text.empty()) return;

  std::string transcript_text;
  std::optional<std::string> current_question;
  std::optional<std::string> token;
  {
    auto session = guarded.lock();
    if (!session || (*session)->is_paused) return;
    auto& recent = (*session)->recent_transcript;
    recent.push_back(text);
    while (recent.size() > kRecentTranscriptEntries) recent.erase(recent.begin());
    std::vector<std::string_view> entries(recent.begin(), recent.end());
    (*session)->recent_transcript_text = join_with_space(entries);
    if ((*session)->answer_streaming) return;  // recorded, but nothing is detected while an answer streams
    transcript_text = (*session)->recent_transcript_text;
    current_question = (*session)->current_question;
    token = (*session)->auth_token;
  }

  std::optional<QuestionCandidate> candidate;
  auto local = text.find('?') != std::string::npos ? pick_local_question(text) : pick_question_without_mark(text);
  if (local) {
    candidate = QuestionCandidate{*local, is_follow_up_question(current_question, text, *local)};
  } else {
    if (!token) return;
    auto window = question_detection_window(transcript_text);
    if (!window) return;
    candidate = check_question_with_backend({env.base_url, *token, current_question, *window});
    if (!candidate) return;
  }

  // Promotion, the answer request and its mark in one locked section: two tasks can never both ask
  // for an answer to one question, and the mark is set only for a request that entered the queue.
  auto now = env.clock.now();
  std::optional<Promotion> promotion;
  {
    auto session = guarded.lock();
    if (!session) return;
    promotion = promote_question(**session, *candidate, now);
    if (!promotion) return;
    auto& sender = (*session)->ws_sender;
    if (promotion->answer_allowed && sender && try_enqueue_text(*sender, response_create_text(promotion->max_output_tokens)))
      mark_answer_requested(**session, now);
  }
  emit_question_promoted(env.events, *promotion);
}

}  // namespace vorn
