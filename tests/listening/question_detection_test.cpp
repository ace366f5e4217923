/*
 * Tests detect_question, which takes one transcription line, keeps a rolling transcript in a
 * Guarded<Session> and, when it finds a question, emits realtime:question-promoted and queues one
 * response.create message on the session's sender. Outbox and Sender give that queue a locked list
 * that can be closed to refuse sends. ManualClock fixes the time, so timestamps compare exactly. A
 * TestBackend answers the backend stage that runs when the local stage finds nothing and an auth
 * token is present. The fixture attaches the sender at construction; snapshot, sent and promotions
 * read the outcome back through the same guard and mutex.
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

// The sending end of an outgoing queue: records what was put, refuses once closed.
struct Outbox {
  std::mutex mutex;
  std::vector<std::string> sent;
  // Once set, try_enqueue_text refuses every text and records nothing.
  bool closed = false;
};
struct Sender {
  std::shared_ptr<Outbox> box;
};
// Returns false without recording when the box is closed; the lock makes concurrent calls from
// test threads append one at a time.
bool try_enqueue_text(Sender& sender, std::string text) {
  std::lock_guard lock(sender.box->mutex);
  if (sender.box->closed) return false;
  sender.box->sent.push_back(std::move(text));
  return true;
}

// The session state detect_question reads and updates under the guard.
struct Session {
  bool is_paused = false;
  bool answer_streaming = false;
  bool answer_requested = false;
  std::optional<Sender> ws_sender;
  std::optional<std::string> auth_token;
  std::optional<std::string> current_question;
  std::optional<std::string> last_promoted_question;
  std::optional<Clock::time_point> last_promotion_at;
  std::optional<Clock::time_point> answer_requested_at;
  // At 0 the queued request asks for 320 output tokens, as kCreate320 shows; at 600 it asks for
  // 600.
  std::uint32_t reply_token_budget = 0;
  // Kept to the ten most recent non-blank lines; recent_transcript_text holds them joined by
  // single spaces.
  std::vector<std::string> recent_transcript;
  std::string recent_transcript_text;
};

struct ManualClock final : MonotonicClock {
  // Fixed at an arbitrary start; it moves only when a test adds to t.
  Clock::time_point t{std::chrono::hours(5)};
  Clock::time_point now() const override { return t; }
};

class QuestionDetection : public testing::Test {
 protected:
  QuestionDetection() {
    // Every test starts with the sender attached, so a request can be queued unless the box is
    // closed.
    session.with([&](Session& s) { s.ws_sender = Sender{box}; }).value();
  }
  void detect(std::string_view text) { detect_question(session, env, text); }
  Session snapshot() { return session.with([](Session& s) { return s; }).value(); }
  std::vector<std::string> sent() {
    std::lock_guard lock(box->mutex);
    return box->sent;
  }
  // Payloads of promotion events only, in the order they were emitted.
  std::vector<Json> promotions() {
    std::vector<Json> out;
    for (const auto& e : events.events())
      if (e.name == "realtime:question-promoted") out.push_back(*e.payload);
    return out;
  }

  Guarded<Session> session;
  std::shared_ptr<Outbox> box = std::make_shared<Outbox>();
  RecordingEvents events;
  ManualClock clock;
  TestBackend backend;
  // Declared after events, clock and backend, which it refers to, so member order builds those
  // first.
  DetectionEnv env{events, clock, backend.url()};
};

const std::string kAsk = "Can you tell me about your last project?";
// The exact message queued when the reply budget is 0.
const std::string kCreate320 = R"({"response":{"max_output_tokens":320,"output_modalities":["text"]},"type":"response.create"})";

TEST_F(QuestionDetection, LocalQuestionIsPromotedAndAnswerRequested) {
  // Surrounding spaces are trimmed before the line is stored, promoted and made the current
  // question.
  detect("  " + kAsk + " ");
  EXPECT_EQ(promotions(), (std::vector<Json>{Json{{"question", kAsk}, {"priority", 0.85}}}));
  EXPECT_EQ(sent(), std::vector<std::string>{kCreate320});
  auto s = snapshot();
  EXPECT_TRUE(s.answer_requested);
  EXPECT_EQ(s.answer_requested_at, clock.t);
  EXPECT_EQ(s.current_question, kAsk);
  EXPECT_EQ(s.recent_transcript, std::vector<std::string>{kAsk});
  // A question found locally makes no backend call.
  EXPECT_TRUE(backend.requests().empty());
}

TEST_F(QuestionDetection, KeepsTheLastTenTranscriptions) {
  // Spaces, a no-break space and a tab count as blank and leave the transcript untouched.
  detect(" \u00a0\t ");
  EXPECT_TRUE(snapshot().recent_transcript.empty());
  for (int i = 1; i <= 11; ++i) detect(fmt::format("line {}", i));
  auto s = snapshot();
  ASSERT_EQ(s.recent_transcript.size(), 10u);
  EXPECT_EQ(s.recent_transcript.front(), "line 2");
  EXPECT_TRUE(s.recent_transcript_text.starts_with("line 2 line 3 "));
  EXPECT_TRUE(s.recent_transcript_text.ends_with(" line 11"));
}

TEST_F(QuestionDetection, PausedRecordsNothingAndStreamingDetectsNothing) {
  session.with([](Session& s) { s.is_paused = true; }).value();
  // While paused, the line is not even recorded.
  detect(kAsk);
  EXPECT_TRUE(snapshot().recent_transcript.empty());
  // While an answer streams, the line is recorded but neither promoted nor answered.
  session.with([](Session& s) { s.is_paused = false; s.answer_streaming = true; }).value();
  detect(kAsk);
  EXPECT_EQ(snapshot().recent_transcript.size(), 1u);
  EXPECT_TRUE(promotions().empty());
  EXPECT_TRUE(sent().empty());
}

TEST_F(QuestionDetection, FollowUpWhileAnswerRequestedIsAnnouncedButNotAskedAgain) {
  session.with([](Session& s) { s.reply_token_budget = 600; }).value();
  detect("How did you handle the database migration?");
  // The follow-up two seconds later is promoted again at priority 0.72 instead of 0.85, but
  // answer_requested blocks a second request, so the one sent keeps the 600 budget and the first
  // timestamp.
  clock.t += 2s;
  detect("How did you handle the database migration at scale?");
  auto p = promotions();
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[1], (Json{{"question", "How did you handle the database migration at scale?"}, {"priority", 0.72}}));
  ASSERT_EQ(sent().size(), 1u);
  EXPECT_NE(sent()[0].find(R"("max_output_tokens":600)"), std::string::npos);
  EXPECT_EQ(snapshot().answer_requested_at, clock.t - 2s);  // the request that was actually sent
}

TEST_F(QuestionDetection, ConcurrentTasksAskForOneAnswer) {
  // A current question makes every thread's line a follow-up; however the eight threads
  // interleave, only one request may be queued.
  session.with([](Session& s) { s.current_question = "How did you handle the database migration?"; }).value();
  std::vector<std::thread> tasks;
  for (int i = 0; i < 8; ++i)
    tasks.emplace_back([&, i] { detect(fmt::format("How did you handle the database migration step {}?", i)); });
  for (auto& t : tasks) t.join();
  EXPECT_EQ(sent().size(), 1u);
  EXPECT_GE(promotions().size(), 1u);
}

TEST_F(QuestionDetection, RefusedQueueLeavesNoMark) {
  // A refused send still promotes the question but leaves answer_requested and its time unset.
  box->closed = true;
  detect(kAsk);
  EXPECT_EQ(promotions().size(), 1u);
  EXPECT_FALSE(snapshot().answer_requested);
  EXPECT_FALSE(snapshot().answer_requested_at);
}

TEST_F(QuestionDetection, PoisonedLockEndsQuietly) {
  try {
    // Throwing inside with poisons the guard; detect_question then returns without events or
    // sends.
    session.with([](Session&) { throw std::runtime_error("boom"); }).value();
  } catch (const std::runtime_error&) {
  }
  detect(kAsk);
  EXPECT_TRUE(events.events().empty());
  EXPECT_TRUE(sent().empty());
}

// An 11-word statement with no question mark, too short on its own to bring in the backend stage.
const std::string kTwelveWords = "so we moved the billing service to a queue last spring";  // 11 words

TEST_F(QuestionDetection, BackendDecidesWhenTheLocalStageFindsNothing) {
  // The queued backend answer: a new_question decision whose inferred question gets promoted.
  backend.enqueue(Reply::json(
      Json{{"content", R"({"decision":"new_question","inferredQuestion":"Why a queue?","reason":"r"})"}}.dump()));
  session.with([](Session& s) { s.auth_token = "tok-1"; }).value();
  detect(kTwelveWords);
  EXPECT_TRUE(backend.requests().empty());  // 11 words are not enough
  // With the earlier line, the transcript now holds enough words; the local stage finds no
  // question here, so the backend is asked once with the session token as bearer.
  detect("Hi. OK?");
  ASSERT_EQ(backend.requests().size(), 1u);
  EXPECT_EQ(backend.requests()[0].header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(promotions(), (std::vector<Json>{Json{{"question", "Why a queue?"}, {"priority", 0.85}}}));
  EXPECT_EQ(sent(), std::vector<std::string>{kCreate320});
}

TEST_F(QuestionDetection, NoTokenNoBackend) {
  // Enough words but no auth token: the backend is never called and nothing is promoted.
  detect(kTwelveWords + " and then some more words");
  EXPECT_TRUE(backend.requests().empty());
  EXPECT_TRUE(promotions().empty());
}

TEST_F(QuestionDetection, SlowBackendGivesNoAnswer) {
  Reply slow = Reply::json(Json{{"content", R"({"decision":"new_question","inferredQuestion":"Why?"})"}}.dump());
  // The backend holds its head back 2 s; the test expects no promotion, no send and no current
  // question from it.
  slow.head_delay = 2s;
  backend.enqueue(slow);
  session.with([](Session& s) { s.auth_token = "tok-1"; }).value();
  detect(kTwelveWords + " right");
  EXPECT_TRUE(promotions().empty());
  EXPECT_TRUE(sent().empty());
  EXPECT_FALSE(snapshot().current_question);
}

}  // namespace
}  // namespace vorn::detection_test
