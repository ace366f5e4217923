/*
 * Feeds server event texts to handle_server_event through a ReaderContext. The tests check the
 * page events emitted, the session record updated and the calls made on the listening side. The
 * test and the reader share one SharedRealtimeSession record. SetUp makes it active at epoch 1,
 * with a send queue, token and reservation, and the reader is built for epoch 1. Changing the
 * record's epoch therefore shows how a reader of an older session behaves. RecordingListening
 * normalises one known transcript and records the questions and usage reports it is handed.
 */
#include "realtime/event_reader.h"

#include <gtest/gtest.h>

#include "core/app.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/test_app.h"
#include "realtime/live_session.h"

namespace vorn {
namespace {

// Listening as the reader sees it: one normalisation, and what it was asked to detect and report.
struct RecordingListening final : SessionListening {
  std::vector<std::string> detected;
  std::vector<LiveUsage> reports;
  std::string normalize_transcript(std::string_view t) override {
    // Maps exactly one input to hi there and returns any other text unchanged, so a test can see
    // whether a final transcript passed through normalisation.
    return std::string(t == "  hi  there " ? "hi there" : t);
  }
  void detect_question(SessionTicket, std::string text) override { detected.push_back(text); }
  void report_live_usage(LiveUsage usage) override { reports.push_back(usage); }
  std::optional<std::string> load_resume_context() override { return std::nullopt; }
  std::string build_instructions(const std::optional<ListenContext>&, const std::optional<std::string>&) override {
    return "";
  }
};

struct EventReaderTest : testing::Test, TestApp {
  EventReaderTest() : TestApp(1, 1) {}
  std::shared_ptr<SharedRealtimeSession> session = state.live.record;
  OutgoingQueue queue = make_outgoing_queue();
  std::shared_ptr<RecordingListening> listening = std::make_shared<RecordingListening>();
  // References into the listening object, so tests read the recorded calls directly.
  std::vector<std::string>& detected = listening->detected;
  std::vector<LiveUsage>& reports = listening->reports;
  // Reader for epoch 1 with language fr and these instructions; the session.created test looks for
  // both in the repeated update.
  ReaderContext reader{app, listening, {session, 1}, "fr", "Answer well."};

  void SetUp() override {
    // Fills the record under its lock before any event is fed.
    auto s = session->lock();
    (*s)->epoch = 1;
    (*s)->is_active = true;
    (*s)->ws_sender = queue.sender;
    (*s)->auth_token = "tok";
    (*s)->reservation_id = "res";
  }

  void feed(std::initializer_list<const char*> texts) {
    for (const char* t : texts) handle_server_event(reader, t);
  }
  RealtimeSession& record() { return **session->lock(); }  // test thread only: nothing else runs
  std::vector<std::string> queued() {
    std::vector<std::string> out;
    OutgoingMessage m;
    while (queue.receiver.poll(m, [] {}) == OutgoingReceiver::Poll::item) out.push_back(m.text);
    return out;
  }
  std::vector<std::string> described() {
    std::vector<std::string> out;
    for (const auto& e : events.events()) {
      std::string payload = e.payload ? e.payload->dump() : "none";
      // Metrics payloads carry timings that change from run to run, so they are shown only as
      // metrics.
      if (e.name == "realtime:debug-metrics") payload = "metrics";
      out.push_back(e.name + " " + payload);
    }
    return out;
  }
};

// One event of each kind, then malformed ones. The final transcript is normalised and passed to
// question detection. The first response delta starts an answer for the current question, and done
// ends it. An error reports its message text, or a fixed fallback when the message is not a
// string. A numeric delta, an unhandled type, a non-string type, a JSON array and text that is not
// JSON emit nothing.
TEST_F(EventReaderTest, EveryServerEventBecomesItsPageEventsInOrder) {
  record().current_question = "What is Rust?";
  record().answer_requested = true;
  record().answer_requested_at = std::chrono::steady_clock::now();
  feed({
      R"({"type":"conversation.item.input_audio_transcription.delta","delta":"Wh"})",
      R"({"type":"conversation.item.input_audio_transcription.completed","transcript":"  hi  there "})",
      R"({"type":"response.text.delta","delta":"A "})",
      R"({"type":"response.output_text.delta","delta":"language."})",
      R"({"type":"response.done","response":{"usage":{"total_tokens":100}}})",
      R"({"type":"error","error":{"message":"boom"}})",
      R"({"type":"error","error":{"message":""}})",
      R"({"type":"error","error":{"message":5}})",
      R"({"type":"response.text.delta","delta":7})",
      R"({"type":"rate_limits.updated"})",
      R"({"type":5})",
      R"([1,2])",
      "not json",
  });
  EXPECT_EQ(described(), (std::vector<std::string>{
                             R"(realtime:transcript-delta {"text":"Wh","isFinal":false})",
                             R"(realtime:transcript-final {"text":"hi there","isFinal":true})",
                             "realtime:debug-metrics metrics",
                             R"(realtime:response-delta "A ")",
                             R"(realtime:answer-start {"question":"What is Rust?"})",
                             "realtime:debug-metrics metrics",
                             R"(realtime:answer-chunk {"accumulated":"A ","question":"What is Rust?"})",
                             R"(realtime:response-delta "language.")",
                             R"(realtime:answer-chunk {"accumulated":"A language.","question":"What is Rust?"})",
                             "realtime:response-done none",
                             R"(realtime:answer-end {"answer":"A language.","question":"What is Rust?"})",
                             "realtime:debug-metrics metrics",
                             R"(realtime:answer-error "boom")",
                             R"(realtime:answer-error "")",
                             R"(realtime:answer-error "Realtime API error")",
                         }));
  EXPECT_EQ(detected, std::vector<std::string>{"hi there"});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].token, "tok");
  EXPECT_EQ(reports[0].reservation_id, "res");
  EXPECT_EQ(reports[0].total_tokens, 100u);
  // Index 11 is the metrics event sent with answer-end, counting from zero in the list above.
  auto metrics = events.events()[11].payload.value();
  EXPECT_TRUE(metrics["sttMs"].is_null());  // no audio was sent
  EXPECT_TRUE(metrics["firstTokenMs"].is_number_unsigned());
  EXPECT_TRUE(metrics["totalAnswerMs"].is_number_unsigned());
  EXPECT_GT(metrics["updatedAt"].get<std::uint64_t>(), 0u);
  // Ending the answer clears the streaming and requested flags and empties the accumulated text.
  EXPECT_FALSE(record().answer_streaming);
  EXPECT_FALSE(record().answer_requested);
  EXPECT_TRUE(record().accumulated_answer.empty());
}

// A page loaded mid-session (its web process ended) asks for what the pages were shown until then.
TEST_F(EventReaderTest, WhatThePagesWereShownOfTheSessionIsKeptForAPageThatLoadsLater) {
  auto shown = [&] { return shown_session_json(record()); };
  // A fixed start time, so startedAt can be compared exactly.
  record().shown.started_at = 1700000000000;
  record().current_question = "What is Rust?";
  feed({R"({"type":"conversation.item.input_audio_transcription.completed","transcript":"  hi  there "})",
        R"({"type":"conversation.item.input_audio_transcription.completed","transcript":"What is Rust?"})",
        R"({"type":"response.text.delta","delta":"A "})"});
  Json mid = shown();
  EXPECT_EQ(mid["startedAt"], 1700000000000u);
  EXPECT_EQ(mid["paused"], false);
  ASSERT_EQ(mid["transcript"].size(), 2u);
  EXPECT_EQ(mid["transcript"][0]["text"], "hi there");  // as the page was told, normalised
  EXPECT_EQ(mid["transcript"][1]["text"], "What is Rust?");
  EXPECT_GE(mid["transcript"][1]["at"].get<std::uint64_t>(), mid["transcript"][0]["at"].get<std::uint64_t>());
  EXPECT_EQ(mid["question"], "What is Rust?");
  EXPECT_EQ(mid["answer"], "A ");
  EXPECT_EQ(mid["answering"], true);
  // answers stays empty until a response finishes.
  EXPECT_EQ(mid["answers"], Json::array());

  feed({R"({"type":"response.text.delta","delta":"language."})", R"({"type":"response.done"})"});
  Json ended = shown();
  EXPECT_EQ(ended["answer"], "A language.");
  EXPECT_EQ(ended["answering"], false);
  // The finished answer is appended together with its question.
  EXPECT_EQ(ended["answers"], Json::parse(R"([{"question":"What is Rust?","answer":"A language."}])"));

  feed({R"({"type":"error","error":{"message":"boom"}})"});
  // An error clears the current answer text but keeps the transcript.
  EXPECT_EQ(shown()["answer"], "");
  EXPECT_EQ(shown()["transcript"].size(), 2u);
  record().is_paused = true;
  EXPECT_EQ(shown()["paused"], true);

  // Once the connection has ended, shown_session_json gives null.
  handle_end_of_connection(reader);
  EXPECT_EQ(shown(), nullptr);  // no session runs: nothing to show again
}

// No question was set, so the answer starts for the text Realtime question. With no answer
// requested, firstTokenMs is null. After done, the next delta starts a new answer whose
// accumulated text holds only two.
TEST_F(EventReaderTest, AnUnaskedAnswerAndASecondAnswerStartFresh) {
  feed({R"({"type":"response.text.delta","delta":"one"})", R"({"type":"response.done"})",
        R"({"type":"response.text.delta","delta":"two"})"});
  auto all = events.events();
  ASSERT_EQ(all[1].name, "realtime:answer-start");
  EXPECT_EQ(all[1].payload->dump(), R"({"question":"Realtime question"})");
  EXPECT_TRUE((*all[2].payload)["firstTokenMs"].is_null());
  EXPECT_EQ(all.back().payload->dump(), R"({"accumulated":"two","question":"Realtime question"})");
}

// Worked totals: 100, then 100 + 250 = 350. Neither 12.5 nor -3 is an unsigned integer, and one
// response has no usage, so those three add nothing and send no report. 0 adds nothing but is
// reported as 350. 50 brings the total to 400, giving four reports in all.
TEST_F(EventReaderTest, TokenTotalsAccumulateAndOnlyIntegersCount) {
  feed({R"({"type":"response.done","response":{"usage":{"total_tokens":100}}})",
        R"({"type":"response.done","response":{"usage":{"total_tokens":250}}})",
        R"({"type":"response.done","response":{"usage":{"total_tokens":12.5}}})",
        R"({"type":"response.done","response":{"usage":{"total_tokens":-3}}})",
        R"({"type":"response.done","response":{}})",
        R"({"type":"response.done","response":{"usage":{"total_tokens":0}}})",
        R"({"type":"response.done","response":{"usage":{"total_tokens":50}}})"});
  std::vector<std::uint64_t> totals;
  for (const auto& r : reports) totals.push_back(r.total_tokens);
  EXPECT_EQ(totals, (std::vector<std::uint64_t>{100, 350, 350, 400}));
  EXPECT_EQ(record().session_total_tokens, 400u);
  // Every done event still reaches the page, including those whose usage was ignored.
  EXPECT_EQ(events.names(), std::vector<std::string>(7, "realtime:response-done"));  // nothing was streaming
}

// Adding 2 to the largest uint64 would wrap round to 1; instead the total stays at the maximum,
// and the report carries it.
TEST_F(EventReaderTest, TheTotalSaturatesInsteadOfWrapping) {
  feed({R"({"type":"response.done","response":{"usage":{"total_tokens":18446744073709551615}}})",
        R"({"type":"response.done","response":{"usage":{"total_tokens":2}}})"});
  EXPECT_EQ(record().session_total_tokens, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(reports.back().total_tokens, std::numeric_limits<std::uint64_t>::max());
}

// A report needs both a token and a reservation, yet the total still grows by 10 each time, to 20.
TEST_F(EventReaderTest, NoReportWithoutReservationOrToken) {
  record().reservation_id.reset();
  feed({R"({"type":"response.done","response":{"usage":{"total_tokens":10}}})"});
  record().auth_token.reset();
  feed({R"({"type":"response.done","response":{"usage":{"total_tokens":10}}})"});
  EXPECT_TRUE(reports.empty());
  EXPECT_EQ(record().session_total_tokens, 20u);
}

// session.created makes the reader queue a fresh session update built from its own language and
// instructions. With no sender on the record nothing is queued. In neither case does the page get
// an event.
TEST_F(EventReaderTest, SessionCreatedRepeatsTheSessionUpdateOnlyWithAQueue) {
  feed({R"({"type":"session.created"})"});
  auto sent = queued();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_TRUE(sent[0].starts_with(R"({"session":{"audio")"));
  EXPECT_NE(sent[0].find(R"("instructions":"Answer well.")"), std::string::npos);
  EXPECT_NE(sent[0].find(R"("language":"fr")"), std::string::npos);
  record().ws_sender.reset();
  feed({R"({"type":"session.created"})"});
  EXPECT_TRUE(queued().empty());
  EXPECT_TRUE(events.names().empty());
}

// Ending marks the record inactive, drops its sender and tells the page once.
TEST_F(EventReaderTest, EndOfConnectionEndsTheSessionOnce) {
  handle_end_of_connection(reader);
  EXPECT_FALSE(record().is_active);
  EXPECT_FALSE(record().ws_sender);
  EXPECT_EQ(events.names(), std::vector<std::string>{"realtime:disconnected"});
}

TEST_F(EventReaderTest, AReaderOfAnEndedSessionLeavesANewerOneAlone) {
  // The record's epoch 2 no longer matches the reader's 1, so every event and the end of the
  // connection are ignored. No page event is sent, no question is detected and no tokens are
  // counted. The record stays active and keeps its sender.
  record().epoch = 2;  // a newer session started
  feed({R"({"type":"response.text.delta","delta":"stale"})",
        R"({"type":"conversation.item.input_audio_transcription.completed","transcript":"q?"})",
        R"({"type":"response.done","response":{"usage":{"total_tokens":10}}})", R"({"type":"error"})"});
  handle_end_of_connection(reader);
  EXPECT_TRUE(events.names().empty());
  EXPECT_TRUE(record().is_active);
  EXPECT_TRUE(record().ws_sender);
  EXPECT_EQ(record().session_total_tokens, 0u);
  EXPECT_TRUE(detected.empty());
}

TEST_F(EventReaderTest, APoisonedRecordStillGivesTheEventsThatDoNotNeedIt) {
  // A throw inside with leaves the record unusable for later locks; (void) discards the int the
  // lambda would have returned.
  EXPECT_THROW((void)session->with([](RealtimeSession&) -> int { throw std::runtime_error("x"); }), std::runtime_error);
  feed({R"({"type":"response.text.delta","delta":"d"})", R"({"type":"response.done"})", R"({"type":"error"})",
        R"({"type":"conversation.item.input_audio_transcription.completed","transcript":"t"})"});
  handle_end_of_connection(reader);
  // Only events that need no record get through: answer start, chunk and metrics are missing,
  // while the final transcript still reaches detection.
  EXPECT_EQ(events.names(),
            (std::vector<std::string>{"realtime:response-delta", "realtime:response-done", "realtime:answer-error",
                                      "realtime:transcript-final", "realtime:disconnected"}));
  EXPECT_EQ(detected, std::vector<std::string>{"t"});
}

}  // namespace
}  // namespace vorn
