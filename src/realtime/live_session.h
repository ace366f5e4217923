#pragma once
// The one live session of the process, built once by setup_app, and what the features around it add
// to it. Listening and the usage report live above realtime: they implement the interfaces below and
// are handed in; a member left empty means the feature is not there.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "realtime/listen_context.h"
#include "realtime/realtime_session.h"

namespace vorn {

struct LiveUsage {
  std::string token;
  std::string reservation_id;
  std::uint64_t total_tokens = 0;  // the session's cumulative total
};

// The usage report of a session: success or an error text.
class LiveUsageReporter {
 public:
  virtual ~LiveUsageReporter() = default;
  virtual Status report(const LiveUsage& usage) = 0;
};

// What listening adds to the session.
class SessionListening {
 public:
  virtual ~SessionListening() = default;
  // Page text of a finished transcription.
  virtual std::string normalize_transcript(std::string_view transcript) = 0;
  // Starts question detection for one finished transcription, as a task of its own (never waited for).
  virtual void detect_question(SessionTicket ticket, std::string text) = 0;
  // Starts the report of the session's total after an answer, as a task of its own.
  virtual void report_live_usage(LiveUsage usage) = 0;
  // The CV and context documents as one prompt text, for the "meeting" and "interview" modes.
  virtual std::optional<std::string> load_resume_context() = 0;
  // The answer instructions of a session.
  virtual std::string build_instructions(const std::optional<ListenContext>& context,
                                         const std::optional<std::string>& cv_text) = 0;
};

// The start's audio step. `source` is the page's `audioSource` ("system" or anything else). On failure
// it has logged the reason and returns the page's code ("system_audio_start_failed" or
// "mic_capture_start_failed").
class LiveAudioSources {
 public:
  virtual ~LiveAudioSources() = default;
  virtual Result<AudioSourceHandle> start(const SessionTicket& ticket, const std::optional<std::string>& source) = 0;
};

struct LiveSession {
  std::shared_ptr<SharedRealtimeSession> record = std::make_shared<SharedRealtimeSession>();
  ListenContextStore listen_context;
  std::shared_ptr<LiveUsageReporter> usage;     // empty: a stop reports nothing
  std::shared_ptr<SessionListening> listening;  // empty: transcripts as received, no detection, no instructions
  std::shared_ptr<LiveAudioSources> audio;      // empty: the session runs on the audio the page sends itself
};

}  // namespace vorn
