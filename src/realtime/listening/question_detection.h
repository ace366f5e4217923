#pragma once
// One question-detection task per finished transcription: record the text, find a question locally or
// ask the backend, apply the promotion rules, tell the pages and ask for an answer.
#include <string>
#include <string_view>

#include "core/events.h"
#include "realtime/listening/monotonic_clock.h"
#include "realtime/listening/question_promotion.h"
#include "realtime/realtime_session.h"

namespace vorn {

inline constexpr std::size_t kRecentTranscriptEntries = 10;

struct DetectionEnv {
  EventSink& events;
  const MonotonicClock& clock;
  std::string base_url;  // of the backend, for the question check
};

// Runs on the calling thread to the end; a session newer than the ticket's is left alone.
void detect_question(const SessionTicket& ticket, const DetectionEnv& env, std::string_view transcription);

void emit_question_promoted(EventSink& events, const Promotion& promotion);

}  // namespace vorn
