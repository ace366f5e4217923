/*
 * Drives detect_question on a shared session record, with a real outgoing queue, a manual clock
 * and a local backend. It checks what gets stored in the recent transcript, which promotions are
 * announced, and which response.create frames are queued. The fixture marks the record active,
 * under the ticket's epoch and with the queue's sender, before any detect call. sent() drains the
 * queue. The local heuristics run first; the backend is asked only when they find nothing, a token
 * is set and the window is long enough.
 */
#include "realtime/listening/question_detection.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "fakes/recording_events.h"
#include "servers/test_backend.h"

namespace vorn::detection_test {
namespace {

using test::Reply;
using test::TestBackend;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Time stands still until a test adds to `t`, so answer_requested_at can be compared exactly.
struct ManualClock final : MonotonicClock {
  Clock::time_point t{std::chrono::hours(5)};
  Clock::time_point now() const override { return t; }
};

// A live record with a real outgoing queue; the test plays the writer.
class QuestionDetection : public testing::Test {
 protected:
  // Copying the ticket's epoch (3) into the record ties it to this ticket; value() turns a failed
  // locked access into a failure of the setup itself.
  QuestionDetection() {
    ticket.session
        ->with([&](RealtimeSession& s) {
          s.is_active = true;
          s.ws_sender = queue.sender;
          s.epoch = ticket.epoch;
        })
        .value();
  }
  void detect(std::string_view text) { detect_question(ticket, env, text); }
  template <class Fn>
  void change(Fn&& fn) {
    ticket.session->with(std::forward<Fn>(fn)).value();
  }
  template <class Fn>
  auto read(Fn&& fn) {
    return ticket.session->with(std::forward<Fn>(fn)).value();
  }
  // Drains every queued message into `taken`, which keeps growing across calls, so each call
  // returns all messages sent so far.
  std::vector<std::string> sent() {
    OutgoingMessage message;
    while (queue.receiver.poll(message, [] {}) == OutgoingReceiver::Poll::item) taken.push_back(message.text);
    return taken;
  }
  // Collects the payloads of question-promoted events, in order.
  std::vector<Json> promotions() {
    std::vector<Json> out;
    for (const auto& e : events.events())
      if (e.name == "realtime:question-promoted") out.push_back(*e.payload);
    return out;
  }

  SessionTicket ticket{std::make_shared<SharedRealtimeSession>(), 3};
  OutgoingQueue queue = make_outgoing_queue();
  std::vector<std::string> taken;
  RecordingEvents events;
  ManualClock clock;
  TestBackend backend;
  // Built from `events`, `clock` and `backend`, which are declared above it and so are constructed
  // first.
  DetectionEnv env{events, clock, backend.url()};
};

const std::string kAsk = "Can you tell me about your last project?";
const std::string kCreate320 =
    R"({"response":{"max_output_tokens":320,"output_modalities":["text"]},"type":"response.create"})";

TEST_F(QuestionDetection, LocalQuestionIsPromotedAndAnswerRequested) {
  // Outer spaces are trimmed; a question with a mark is handled locally, so no backend request is
  // made.
  detect("  " + kAsk + " ");
  EXPECT_EQ(promotions(), (std::vector<Json>{Json{{"question", kAsk}, {"priority", 0.85}}}));
  EXPECT_EQ(sent(), std::vector<std::string>{kCreate320});
  read([&](RealtimeSession& s) {
    EXPECT_TRUE(s.answer_requested);
    EXPECT_EQ(s.answer_requested_at, clock.t);
    EXPECT_EQ(s.current_question, kAsk);
    EXPECT_EQ(s.last_promoted_question, kAsk);
    EXPECT_EQ(s.recent_transcript, std::vector<std::string>{kAsk});
  });
  EXPECT_TRUE(backend.requests().empty());
}

TEST_F(QuestionDetection, KeepsTheLastTenTranscriptions) {
  detect(" \u00a0\t ");
  EXPECT_TRUE(read([](RealtimeSession& s) { return s.recent_transcript; }).empty());
  for (int i = 1; i <= 11; ++i) detect(fmt::format("line {}", i));
  auto recent = read([](RealtimeSession& s) { return s.recent_transcript; });
  ASSERT_EQ(recent.size(), 10u);
  EXPECT_EQ(recent.front(), "line 2");
  auto text = read([](RealtimeSession& s) { return s.recent_transcript_text; });
  EXPECT_TRUE(text.starts_with("line 2 line 3 "));
  EXPECT_TRUE(text.ends_with(" line 11"));
}

// While paused nothing is stored at all. While an answer is streaming the line is stored, but
// nothing is promoted or sent.
TEST_F(QuestionDetection, PausedRecordsNothingAndStreamingDetectsNothing) {
  change([](RealtimeSession& s) { s.is_paused = true; });
  detect(kAsk);
  EXPECT_TRUE(read([](RealtimeSession& s) { return s.recent_transcript; }).empty());
  change([](RealtimeSession& s) {
    s.is_paused = false;
    s.answer_streaming = true;
  });
  detect(kAsk);
  EXPECT_EQ(read([](RealtimeSession& s) { return s.recent_transcript.size(); }), 1u);
  EXPECT_TRUE(promotions().empty());
  EXPECT_TRUE(sent().empty());
}

TEST_F(QuestionDetection, NewerSessionIsLeftAlone) {
  // A record at epoch 4 belongs to a newer session than the ticket's 3, so detect leaves it
  // untouched.
  change([](RealtimeSession& s) { s.epoch = 4; });
  detect(kAsk);
  EXPECT_TRUE(read([](RealtimeSession& s) { return s.recent_transcript; }).empty());
  EXPECT_TRUE(sent().empty());
}

// The second question, 2 s later, is announced as a follow-up at priority 0.72 with the longer
// text. An answer is already requested, though, so only one response.create, using the 600-token
// budget, is queued.
TEST_F(QuestionDetection, FollowUpWhileAnswerRequestedIsAnnouncedButNotAskedAgain) {
  change([](RealtimeSession& s) { s.reply_token_budget = 600; });
  detect("How did you handle the database migration?");
  clock.t += 2s;
  detect("How did you handle the database migration at scale?");
  auto p = promotions();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1], (Json{{"question", "How did you handle the database migration at scale?"}, {"priority", 0.72}}));
  EXPECT_EQ(sent(),
            std::vector<std::string>{
                R"({"response":{"max_output_tokens":600,"output_modalities":["text"]},"type":"response.create"})"});
  // The first-token time runs from the request that was actually sent.
  EXPECT_EQ(read([](RealtimeSession& s) { return s.answer_requested_at; }), clock.t - 2s);
}

// Eight threads detect at once; however the promotions interleave, exactly one response.create may
// be queued.
TEST_F(QuestionDetection, ConcurrentTasksAskForOneAnswer) {
  change([](RealtimeSession& s) { s.current_question = "How did you handle the database migration?"; });
  std::vector<std::thread> tasks;
  for (int i = 0; i < 8; ++i)
    tasks.emplace_back([&, i] { detect(fmt::format("How did you handle the database migration step {}?", i)); });
  for (auto& t : tasks) t.join();
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_GE(promotions().size(), 1u);
}

// With the receiver closed the send is refused. The promotion is still announced, but neither
// answer_requested nor its time is set.
TEST_F(QuestionDetection, RefusedQueueLeavesNoMark) {
  queue.receiver.close();
  detect(kAsk);
  EXPECT_EQ(promotions().size(), 1u);
  read([](RealtimeSession& s) {
    EXPECT_FALSE(s.answer_requested);
    EXPECT_FALSE(s.answer_requested_at);
  });
}

// Throwing inside with() poisons the lock; later detect calls must return without events, sends or
// exceptions.
TEST_F(QuestionDetection, PoisonedLockEndsQuietly) {
  try {
    change([](RealtimeSession&) { throw std::runtime_error("boom"); });
  } catch (const std::runtime_error&) {
  }
  detect(kAsk);
  EXPECT_TRUE(events.events().empty());
  EXPECT_TRUE(sent().empty());
}

const std::string kElevenWords = "so we moved the billing service to a queue last spring";

// The first line alone is eleven words and asks nothing. "Hi. OK?" is too short for the local
// stage, but it brings the window to thirteen words, so the backend is asked with both lines
// joined and its new_question is promoted at 0.85.
TEST_F(QuestionDetection, BackendDecidesWhenTheLocalStageFindsNothing) {
  backend.enqueue(Reply::json(
      Json{{"content", R"({"decision":"new_question","inferredQuestion":"Why a queue?","reason":"r"})"}}.dump()));
  change([](RealtimeSession& s) { s.auth_token = "tok-1"; });
  detect(kElevenWords);
  EXPECT_TRUE(backend.requests().empty());  // 11 words are not enough
  detect("Hi. OK?");
  ASSERT_EQ(backend.requests().size(), 1u);
  EXPECT_EQ(backend.requests()[0].header("Authorization"), "Bearer tok-1");
  EXPECT_NE(backend.requests()[0].body.find(kElevenWords + " Hi. OK?"), std::string::npos);
  EXPECT_EQ(promotions(), (std::vector<Json>{Json{{"question", "Why a queue?"}, {"priority", 0.85}}}));
  EXPECT_EQ(sent(), std::vector<std::string>{kCreate320});
}

TEST_F(QuestionDetection, NoTokenNoBackend) {
  // Enough words, but the record has no auth token, so the backend is never called.
  detect(kElevenWords + " and then some more words");
  EXPECT_TRUE(backend.requests().empty());
  EXPECT_TRUE(promotions().empty());
}

// A 2-second header delay is past the check's limit, so nothing is promoted or sent and
// current_question stays empty.
TEST_F(QuestionDetection, SlowBackendGivesNoAnswer) {
  Reply slow = Reply::json(Json{{"content", R"({"decision":"new_question","inferredQuestion":"Why?"})"}}.dump());
  slow.head_delay = 2s;
  backend.enqueue(slow);
  change([](RealtimeSession& s) { s.auth_token = "tok-1"; });
  detect(kElevenWords + " right");
  EXPECT_TRUE(promotions().empty());
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(read([](RealtimeSession& s) { return s.current_question; }));
}

}  // namespace
}  // namespace vorn::detection_test
