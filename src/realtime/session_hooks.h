#pragma once
// Plug points of the live session for the features built around it. Each is registered in app.state
// by its type; a missing registration (or an empty function) means the feature is not there.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "realtime/listen_context.h"
#include "realtime/realtime_session.h"

namespace vorn {

struct App;

struct LiveUsage {
  std::string token;
  std::string reservation_id;
  std::uint64_t total_tokens = 0;  // the session's cumulative total
};

struct ListeningHooks {
  // Page text of a finished transcription; absent: the text as received.
  std::function<std::string(std::string_view transcript)> normalize_transcript;
  // Starts question detection for one finished transcription, as a task of its own (never waited for).
  std::function<void(App&, SessionTicket, std::string text)> detect_question;
  // Starts the report of the session's total after an answer, as a task of its own.
  std::function<void(App&, LiveUsage)> report_live_usage;
  // The CV and context documents as one prompt text, for the "meeting" and "interview" modes.
  std::function<std::optional<std::string>(App&)> load_resume_context;
  // The answer instructions of a session; absent: none are sent.
  std::function<std::string(const std::optional<ListenContext>&, const std::optional<std::string>& cv_text)>
      build_instructions;
};

// The start's audio step. `source` is the page's `audioSource` ("system" or anything else). On failure
// it has logged the reason and returns the page's code ("system_audio_start_failed" or
// "mic_capture_start_failed"). Absent: the session runs on the audio the page sends itself.
struct AudioSourceStarter {
  std::function<Result<AudioSourceHandle>(App&, const SessionTicket&, const std::optional<std::string>& source)> start;
};

// The usage report of a stopped session: success or an error text.
struct RealtimeUsageReporter {
  std::function<Status(const LiveUsage&)> report;
};

}  // namespace vorn
