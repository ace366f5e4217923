// A whole session against the stand-in backend and realtime provider: a spoken question becomes a
// promoted question, a response.create on the wire and a streamed answer, under the instructions built
// from the stored context and CV; each answer's usage and the stop report the running total.
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "core/dispatcher.h"
#include "fakes/recording_usage_reporter.h"
#include "fakes/test_app.h"
#include "lib/temp_folder.h"
#include "realtime/listening/answer_instructions.h"
#include "realtime/listening/listen_context_commands.h"
#include "realtime/listening/session_listening.h"
#include "realtime/session_lifecycle.h"
#include "resume/resume_store.h"
#include "servers/test_backend.h"
#include "servers/test_certificates.h"
#include "servers/test_realtime_server.h"
#include "stores/open_stores.h"

namespace vorn {
namespace {

using namespace std::chrono_literals;
using test::Reply;

// Fixture that is both the gtest fixture and the app, holding one local backend, a TLS realtime
// server, a temporary data folder and a recording usage reporter for the whole session. Members
// are built in declaration order, so `certs` must stay above `provider`, which reads its
// certificate and key files.
struct LiveListening : testing::Test, TestApp {
  LiveListening() : TestApp(2, 4) {}
  test::TestBackend backend;
  const test::TestCertificates& certs = test::TestCertificates::shared();
  test::TestRealtimeServer provider{{certs.signed_by_ca.cert_file, certs.signed_by_ca.key_file}};
  TempFolder dir;
  std::shared_ptr<RecordingUsageReporter> usage = std::make_shared<RecordingUsageReporter>();

  void SetUp() override {
    // The app's dev API URL points at the local backend; the final 1 overwrites any value already
    // set, and TearDown unsets it so later tests do not inherit this backend.
    setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
    // The realtime-session route hands out a client secret and a reservation id; every other route
    // answers with an "ignore" decision, so a backend question check could never promote anything
    // in this test.
    backend.set_handler([](const test::RecordedRequest& request) {
      if (request.target == "/api/ai/openai/realtime-session")
        return Reply::json(R"({"client_secret":{"value":"ek-1"},"reservationId":"res-9"})");
      return Reply::json(R"({"content":"{\"decision\":\"ignore\"}"})");
    });
    // Stores live under the temporary folder, and listening is built from the resume store and the
    // same reporter kept in `usage`, so reports can be read back later.
    auto& stores = open_stores_in(dir.path() / "data");
    state.live.usage = usage;
    state.live.listening = make_session_listening(app, stores.resume, *usage);
  }
  void TearDown() override { unsetenv("VORN_API_URL_DEV"); }

  // Polls the recorded event names every 5 ms for up to 10 seconds until at least `count` events
  // called `name` exist. On timeout it returns false, so an ASSERT ends the test instead of
  // hanging it.
  bool wait_for_event(const std::string& name, std::size_t count = 1) {
    for (auto deadline = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < deadline;) {
      auto names = events.names();
      if (static_cast<std::size_t>(std::ranges::count(names, name)) >= count) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // Gives the payload of the first recorded event with that name, or nullopt if there is none;
  // later events with the same name are never seen.
  std::optional<Json> payload_of(const std::string& name) {
    for (const auto& e : events.events())
      if (e.name == name) return e.payload;
    return std::nullopt;
  }
  // Maps each usage report, in arrival order, to its cumulative total_tokens.
  std::vector<std::uint64_t> reported() {
    std::vector<std::uint64_t> totals;
    for (const auto& report : usage->reports()) totals.push_back(report.total_tokens);
    return totals;
  }
};

TEST_F(LiveListening, SpokenQuestionToStreamedAnswer) {
  ExtractedDocument cv{"cv.pdf", "Led the payments team for four years.", std::nullopt, 1};
  ASSERT_TRUE(store_resume(state.stores->resume, cv));
  ListenContext context;
  context.mode = "interview";
  context.description = "Staff engineer loop";
  context.response_length = "short";
  ASSERT_TRUE(update_listen_context(state.live, state.stores->resume, context));

  // The CA file lets the TLS client verify the provider's CA-signed certificate; the first frame
  // the provider receives is the session update that carries the instructions.
  auto started = start_live_session(app, state.live, {"tok-1", std::nullopt, std::nullopt},
                                    RealtimeEndpoint{provider.url(), certs.ca_file});
  ASSERT_TRUE(started) << started.error();
  ASSERT_TRUE(provider.wait_for_frames(1));
  Json update = Json::parse(provider.texts().at(0));
  EXPECT_EQ(update["session"]["instructions"],
            build_answer_instructions(context, "User's CV/resume:\nLed the payments team for four years."));

  // The transcript ends with a question mark, so the local stage finds the question. The extra
  // spaces must come out collapsed and trimmed in both the final transcript and the promotion.
  provider.send(Json{{"type", "conversation.item.input_audio_transcription.completed"},
                     {"transcript", "  Tell me   about a hard bug.  Why was it hard? "}}
                    .dump());
  ASSERT_TRUE(provider.wait_for_frames(2));
  EXPECT_EQ(provider.texts().at(1),
            R"({"response":{"max_output_tokens":160,"output_modalities":["text"]},"type":"response.create"})");
  ASSERT_TRUE(wait_for_event("realtime:question-promoted"));
  EXPECT_EQ(payload_of("realtime:transcript-final"),
            (Json{{"text", "Tell me about a hard bug. Why was it hard?"}, {"isFinal", true}}));
  EXPECT_EQ(payload_of("realtime:question-promoted"),
            (Json{{"question", "Tell me about a hard bug. Why was it hard?"}, {"priority", 0.85}}));

  // The two deltas must be joined into "It was a race."; response.done carries usage with a total
  // of 120.
  provider.send_all({R"({"type":"response.output_text.delta","delta":"It was "})",
                     R"({"type":"response.output_text.delta","delta":"a race."})",
                     R"({"type":"response.done","response":{"usage":{"total_tokens":120}}})"});
  ASSERT_TRUE(wait_for_event("realtime:answer-end"));
  EXPECT_EQ(payload_of("realtime:answer-end"),
            (Json{{"answer", "It was a race."}, {"question", "Tell me about a hard bug. Why was it hard?"}}));
  // Reporting happens after answer-end and off this thread, so the test waits up to 5 seconds for
  // the first report.
  for (auto deadline = std::chrono::steady_clock::now() + 5s;
       reported().empty() && std::chrono::steady_clock::now() < deadline;)
    std::this_thread::sleep_for(5ms);
  EXPECT_EQ(reported(), std::vector<std::uint64_t>{120});

  // Stopping sends one more report with the same running total, which gives {120, 120}.
  ASSERT_TRUE(stop_live_session(state.live));
  EXPECT_EQ(reported(), (std::vector<std::uint64_t>{120, 120}));
  // Because the question was found locally, no request may reach the question-detection route.
  for (const auto& request : backend.requests()) EXPECT_NE(request.target, "/api/ai/openai/question-detection");
}

}  // namespace
}  // namespace vorn
