#pragma once
// The one live session of the process, behind one mutex (Guarded). Every user locks it for short
// sections only: never across a network exchange, a timer, a channel wait or a thread start.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/guarded.h"
#include "core/json.h"
#include "realtime/live_connection.h"
#include "realtime/outgoing_queue.h"

namespace vorn {

using MonoInstant = std::chrono::steady_clock::time_point;

struct DebugMetrics {
  std::optional<std::uint64_t> stt_ms;
  std::optional<std::uint64_t> first_token_ms;
  std::optional<std::uint64_t> total_answer_ms;
  std::uint64_t updated_at = 0;
};
// {"sttMs", "firstTokenMs", "totalAnswerMs", "updatedAt"}, an absent figure as null.
Json to_json(const DebugMetrics& metrics);

// A running audio source (the microphone thread or the system-audio helper). `signal` asks it to end
// without blocking, so it may run under the session lock; `reap` waits until its threads are joined and
// its children reaped. The destructor signals and reaps whatever was not yet.
class AudioSourceHandle {
 public:
  AudioSourceHandle(std::function<void()> signal, std::function<void()> reap)
      : signal_(std::move(signal)), reap_(std::move(reap)) {}
  AudioSourceHandle(AudioSourceHandle&&) noexcept = default;
  AudioSourceHandle& operator=(AudioSourceHandle&& other) noexcept {
    if (this != &other) {
      signal();
      reap();
      signal_ = std::move(other.signal_);
      reap_ = std::move(other.reap_);
    }
    return *this;
  }
  ~AudioSourceHandle() {
    signal();
    reap();
  }
  void signal() {
    if (auto fn = std::exchange(signal_, nullptr)) fn();
  }
  void reap() {
    if (auto fn = std::exchange(reap_, nullptr)) fn();
  }

 private:
  std::function<void()> signal_;
  std::function<void()> reap_;
};

// What the pages were shown of the running session, so that a page loaded while it runs (its web process
// ended and every window was loaded again) shows it again and loses none of it.
struct ShownSession {
  struct Line {
    std::string text;
    std::uint64_t at = 0;  // epoch ms
  };
  struct Answered {
    std::string question;
    std::string answer;
  };
  std::uint64_t started_at = 0;  // epoch ms of the connect
  std::vector<Line> transcript;  // every finished transcription of the session, oldest first
  std::string question;          // the question on screen and its answer so far
  std::string answer;
  bool answering = false;
  std::vector<Answered> answers;  // every finished answer of the session
};

struct RealtimeSession {
  bool is_active = false;
  bool is_paused = false;
  bool answer_streaming = false;
  bool answer_requested = false;
  std::optional<OutgoingSender> ws_sender;
  std::optional<std::string> auth_token;
  std::optional<std::string> reservation_id;
  std::uint64_t session_total_tokens = 0;
  std::uint32_t reply_token_budget = 0;
  std::optional<std::string> current_question;
  std::optional<std::string> last_promoted_question;
  std::optional<MonoInstant> last_promotion_at;
  std::optional<MonoInstant> answer_requested_at;
  std::optional<MonoInstant> last_audio_sent_at;
  std::vector<std::string> recent_transcript;
  std::string recent_transcript_text;
  std::string accumulated_answer;
  std::optional<AudioSourceHandle> audio_source;  // the audiotee helper or the microphone thread
  DebugMetrics metrics;
  ShownSession shown;

  // Lifecycle marks kept across resets. `epoch` grows with every start; an actor (reader, audio source,
  // detection task) carries the epoch it was started for and leaves a newer session alone.
  std::uint64_t epoch = 0;
  bool starting = false;                       // a start is under way, from its check until its tasks run
  std::shared_ptr<LiveConnection> connection;  // from the start's connect on; ended and joined by stop or
                                               // by the next start
};

// The running session as a page that loads now needs it: {"startedAt", "paused", "transcript" [{"text",
// "at"}], "question", "answer", "answering", "answers" [{"question", "answer"}]}; null while none runs.
Json shown_session_json(const RealtimeSession& session);

using SharedRealtimeSession = Guarded<RealtimeSession>;

// What an actor of one session holds: the shared record and the epoch it belongs to.
struct SessionTicket {
  std::shared_ptr<SharedRealtimeSession> session;
  std::uint64_t epoch = 0;
};

// The record when it still belongs to the ticket's session; nullopt (and the lock released) when the
// lock is poisoned or a newer session has started since.
std::optional<SharedRealtimeSession::Lock> lock_current(const SessionTicket& ticket);

// The question of the answer events: `current_question`, else "Realtime question".
std::string answer_question(const RealtimeSession& session);

// Puts one client message, when the session has a queue. Never blocks.
Status enqueue(const RealtimeSession& session, OutgoingMessage message);

}  // namespace vorn
