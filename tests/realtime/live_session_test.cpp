/*
 * Drives the live session end to end against the local mint backend and TLS WebSocket server. A
 * start mints a client secret, opens the WebSocket with it and sends a session.update; audio,
 * pause, resume and stop then appear as frames the server records. The tests check what reaches
 * the wire, which events the page sees, and the state left in the shared RealtimeSession record
 * after each path. They also check that each stop after a recorded reservation makes one usage
 * report. Further tests cover mint, connect and audio failures, racing starts and stops, a busy
 * main thread, page commands, a poisoned record and sign-out.
 */
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <future>

#include "account/sign_out.h"
#include "core/dispatcher.h"
#include "fakes/memory_keychain.h"
#include "fakes/recording_windows.h"
#include "fakes/test_app.h"
#include "lib/command_table.h"
#include "lib/sign_out_effects.h"
#include "live_session_fixture.h"
#include "realtime/client_messages.h"
#include "realtime/event_reader.h"
#include "realtime/realtime_commands.h"
#include "realtime/session_mint.h"

namespace vorn {
namespace {

using Kind = test::RecordedFrame::Kind;

// The context's language reaches session.update; the response length "long" shows up below as a
// reply budget of 600 tokens.
TEST_F(LiveSessionTest, StartStreamPauseResumeStop) {
  ListenContext context;
  context.language = "fr";
  context.response_length = "long";
  ASSERT_TRUE(start({"user-token", context, std::nullopt}));
  EXPECT_EQ(count("realtime:connected"), 1u);

  // The mint, as the backend saw it.
  auto mint = backend.requests().at(0);
  EXPECT_EQ(mint.target, "/api/ai/openai/realtime-session");
  EXPECT_EQ(mint.header("Authorization"), "Bearer user-token");
  EXPECT_EQ(mint.body, mint_request_body(""));

  // The handshake carries the minted secret as bearer, on the realtime path.
  ASSERT_TRUE(server.wait_for_handshakes(1));
  auto handshake = server.handshakes()[0];
  EXPECT_EQ(handshake.target, "/v1/realtime?model=gpt-realtime-mini");
  EXPECT_EQ(handshake.header("Authorization"), "Bearer ek_secret");
  // Sorting the header names makes the check independent of send order and proves that no extra
  // header is sent.
  std::vector<std::string> names;
  for (const auto& [name, value] : handshake.headers) names.push_back(name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Authorization", "Connection", "Host", "Sec-WebSocket-Key",
                                             "Sec-WebSocket-Version", "Upgrade"}));
  EXPECT_EQ(handshake.header("Sec-WebSocket-Version"), "13");
  EXPECT_EQ(handshake.header("Host"), server.url().substr(6));  // "localhost:<port>"

  ASSERT_TRUE(send_audio_chunk(state.live, "AAAA"));
  // An empty chunk is still sent as an append message of its own.
  ASSERT_TRUE(send_audio_chunk(state.live, ""));
  ASSERT_TRUE(server.wait_for_frames(3));
  EXPECT_EQ(server.texts(), (std::vector<std::string>{session_update_message("fr", std::nullopt),
                                                      audio_append_message("AAAA"), audio_append_message("")}));
  EXPECT_EQ(with_session([](RealtimeSession& s) { return s.reply_token_budget; }), 600u);

  // An answer streams, then the page pauses it.
  with_session([](RealtimeSession& s) { s.answer_requested = true; });
  server.send_all(
      {R"({"type":"response.text.delta","delta":"Hel"})", R"({"type":"response.text.delta","delta":"lo"})"});
  ASSERT_TRUE(wait_event("realtime:answer-chunk", 2));
  // Pausing during an answer sends response.cancel and then a buffer clear, and emits one
  // answer-interrupted. The chunk sent while paused never reaches the server, which is why five
  // frames are awaited, not six.
  ASSERT_TRUE(pause_realtime_session(app, state.live));
  EXPECT_EQ(count("realtime:answer-interrupted"), 1u);
  ASSERT_TRUE(send_audio_chunk(state.live, "dropped"));
  ASSERT_TRUE(server.wait_for_frames(5));
  auto texts = server.texts();
  EXPECT_EQ(texts[3], response_cancel_message());
  EXPECT_EQ(texts[4], audio_clear_message());
  // The second pause finds no answer running, so it adds only a clear and emits no second
  // interruption.
  ASSERT_TRUE(pause_realtime_session(app, state.live));  // a second pause: only the clear
  ASSERT_TRUE(resume_realtime_session(state.live));
  ASSERT_TRUE(send_audio_chunk(state.live, "BBBB"));
  ASSERT_TRUE(server.wait_for_frames(7));
  texts = server.texts();
  EXPECT_EQ(texts[5], audio_clear_message());
  EXPECT_EQ(texts[6], audio_append_message("BBBB"));
  EXPECT_EQ(count("realtime:answer-interrupted"), 1u);

  // The total_tokens of response.done is the figure the final usage report carries.
  server.send(R"({"type":"response.done","response":{"usage":{"total_tokens":1234}}})");
  ASSERT_TRUE(wait_event("realtime:response-done"));
  EXPECT_EQ(count("realtime:answer-end"), 0u);  // the pause ended the answer

  // Stop: a close frame without code, the socket closed, the final report, then the service's close answer.
  ASSERT_TRUE(stop_live_session(state.live));
  // Eight frames: session.update, two appends, cancel, clear, the second clear, the BBBB append,
  // and the close.
  ASSERT_TRUE(server.wait_for_frames(8));  // the server records the close once it has answered it
  auto frames = server.frames();
  ASSERT_EQ(frames.size(), 8u);
  EXPECT_EQ(frames.back().kind, Kind::close);
  EXPECT_FALSE(frames.back().close_code);
  EXPECT_TRUE(server.wait_for_disconnect());
  EXPECT_EQ(count("realtime:disconnected"), 1u);
  // Exactly one report, with the tokens counted above, the mint's reservation id and the user's
  // token.
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].total_tokens, 1234u);
  EXPECT_EQ(reports()[0].reservation_id, "res-1");
  EXPECT_EQ(reports()[0].token, "user-token");
  // After a stop the record holds no sender or connection, a zero budget and no pause flag.
  with_session([](RealtimeSession& s) {
    EXPECT_FALSE(s.is_active);
    EXPECT_FALSE(s.ws_sender);
    EXPECT_FALSE(s.is_paused);
    EXPECT_EQ(s.reply_token_budget, 0u);
    EXPECT_FALSE(s.connection);
  });
  ASSERT_TRUE(stop_live_session(state.live));  // a second stop reports nothing
  EXPECT_EQ(reports().size(), 1u);
  // With no live session the chunk is dropped, and the call still succeeds.
  EXPECT_TRUE(send_audio_chunk(state.live, "late"));  // no session: dropped silently
}

// With the sender removed the chunk fails, yet last_audio_sent_at is set.
TEST_F(LiveSessionTest, AudioWithoutQueueAndAfterTheWriterEnded) {
  ASSERT_TRUE(start());
  with_session([](RealtimeSession& s) { s.ws_sender.reset(); });
  EXPECT_EQ(send_audio_chunk(state.live, "x").error(), "No active WebSocket");
  EXPECT_TRUE(with_session([](RealtimeSession& s) { return s.last_audio_sent_at.has_value(); }));
  // Closing the receiver makes later puts fail with "channel closed"; the pause still returns
  // success.
  auto ended = make_outgoing_queue();
  ended.receiver.close();  // as when the writer has ended
  with_session([&](RealtimeSession& s) { s.ws_sender = ended.sender; });
  EXPECT_EQ(send_audio_chunk(state.live, "x").error(), "channel closed");
  EXPECT_TRUE(pause_realtime_session(app, state.live));  // failed puts are ignored by the pause
}

// Each bad mint reply makes start fail with its error prefix and leaves neither is_active nor
// starting set.
TEST_F(LiveSessionTest, MintFailuresLeaveTheRecordIdle) {
  struct Case {
    test::Reply reply;
    std::string error_prefix;
  };
  // An HTTP 500 with its body, a JSON object without the secret, and a body that is not JSON.
  for (const auto& c : std::vector<Case>{
           {test::Reply::json("nope", 500), "Realtime session request failed: 500 Internal Server Error nope"},
           {test::Reply::json("{\"x\":1}"), "Invalid realtime session payload: missing client secret"},
           {test::Reply::json("<html>"), "Realtime session response was not valid JSON: "},
       }) {
    backend.enqueue(c.reply);
    auto started = start();
    ASSERT_FALSE(started);
    EXPECT_TRUE(started.error().starts_with(c.error_prefix)) << started.error();
    EXPECT_FALSE(with_session([](RealtimeSession& s) { return s.is_active || s.starting; }));
  }
  // No mint succeeded, so no WebSocket handshake was ever attempted.
  EXPECT_TRUE(server.handshakes().empty());
  // A refused backend URL adds a transport failure to the mint cases.
  setenv("VORN_API_URL_DEV", test::TestBackend::refused_url().c_str(), 1);
  EXPECT_FALSE(start());
  // A stop after only failed starts has no reservation to report.
  ASSERT_TRUE(stop_live_session(state.live));
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(count("realtime:connected"), 0u);
}

// Covers a certificate the CA did not sign, a server that answers the upgrade with 401, a closed
// port, and a client secret containing a newline, which cannot go into a header. Every case must
// also leave auth_token cleared.
TEST_F(LiveSessionTest, ConnectFailuresLeaveTheRecordIdle) {
  test::TestRealtimeServer stranger{{certs.untrusted.cert_file, certs.untrusted.key_file}};
  test::TestRealtimeServer rejecting{{certs.signed_by_ca.cert_file, certs.signed_by_ca.key_file, 401}};
  struct Case {
    std::string url;
    std::string secret_reply;
    std::string error;
  };
  for (const auto& c : std::vector<Case>{
           {stranger.url(), kMintReply, "certificate verify failed"},
           {rejecting.url(), kMintReply, "The WebSocket handshake was declined by the remote peer"},
           {"wss://localhost:1", kMintReply, "Connection refused"},
           {server.url(), R"({"client_secret":"bad\nsecret"})", "failed to parse header value"},
       }) {
    backend.enqueue(test::Reply::json(c.secret_reply));
    // The endpoint change persists, so each case overrides the URL again.
    endpoint.base_url = c.url;
    auto started = start();
    ASSERT_FALSE(started) << c.url;
    EXPECT_NE(started.error().find(c.error), std::string::npos) << started.error();
    EXPECT_FALSE(with_session([](RealtimeSession& s) { return s.is_active || s.starting || s.auth_token; }));
  }
  // The rejecting server did receive a handshake, so its failure came from the upgrade answer, not
  // from TLS.
  EXPECT_TRUE(rejecting.wait_for_handshakes(1));
  EXPECT_TRUE(server.handshakes().empty());  // the bad secret never left the process
  EXPECT_EQ(count("realtime:connected"), 0u);
}

// Runs once with a clean close and once with a reset while an answer streams. Both must end the
// session with exactly one disconnect event, and the stop that follows must not add another.
TEST_F(LiveSessionTest, ServerCloseAndResetMidAnswerEndTheSession) {
  for (bool reset : {false, true}) {
    events.clear();
    ASSERT_TRUE(start());
    server.send_all({R"({"type":"response.text.delta","delta":"half"})"});
    ASSERT_TRUE(wait_event("realtime:answer-chunk"));
    reset ? server.reset() : server.close();
    ASSERT_TRUE(wait_event("realtime:disconnected")) << reset;
    with_session([](RealtimeSession& s) {
      EXPECT_FALSE(s.is_active);
      EXPECT_FALSE(s.ws_sender);
    });
    EXPECT_TRUE(send_audio_chunk(state.live, "x"));  // dropped: no live session
    ASSERT_TRUE(stop_live_session(state.live));
    EXPECT_EQ(count("realtime:disconnected"), 1u);
  }
  // One report per round: both sessions had minted a reservation before the server ended them.
  EXPECT_EQ(reports().size(), 2u);  // the reservation and token were still recorded
}

// A 600 ms idle timeout, in place of the fixture's 5 s; after go_silent the session must still end
// with a disconnect.
TEST_F(LiveSessionTest, AHalfOpenConnectionIsDetectedByPings) {
  endpoint.idle_timeout = std::chrono::milliseconds(600);
  ASSERT_TRUE(start());
  // Waits for session.update so the connection is fully up before the server goes silent.
  ASSERT_TRUE(server.wait_for_frames(1));
  server.go_silent();
  ASSERT_TRUE(wait_event("realtime:disconnected"));
  EXPECT_FALSE(with_session([](RealtimeSession& s) { return s.is_active; }));
}

// After a server close, start succeeds with no stop in between, and the pause set before the close
// carries over, so audio is dropped until resume.
TEST_F(LiveSessionTest, AnEndedSessionStartsAgainWithoutAStopAndKeepsItsPause) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(pause_realtime_session(app, state.live));
  ASSERT_TRUE(server.wait_for_frames(2));  // session.update and the pause's clear
  server.close();
  ASSERT_TRUE(wait_event("realtime:disconnected"));
  ASSERT_TRUE(start());
  EXPECT_TRUE(with_session([](RealtimeSession& s) { return s.is_active && s.is_paused; }));
  ASSERT_TRUE(send_audio_chunk(state.live, "dropped"));
  ASSERT_TRUE(resume_realtime_session(state.live));
  ASSERT_TRUE(send_audio_chunk(state.live, "CC"));
  // Four texts: session.update and the clear on the first connection, then session.update and the
  // CC append on the second.
  ASSERT_TRUE(eventually([&] { return server.texts().size() >= 4; }));
  EXPECT_EQ(server.texts().back(), audio_append_message("CC"));
  auto frames = server.frames();
  auto last_text = std::find_if(frames.rbegin(), frames.rend(), [](auto& f) { return f.kind == Kind::text; });
  // The server numbers its connections, so the CC append arrived on the second one.
  EXPECT_EQ(last_text->connection, 2);
}

// The refusal happens before any mint request is sent.
TEST_F(LiveSessionTest, StartWhileLiveIsRefusedWithoutAMint) {
  ASSERT_TRUE(start());
  auto mints = backend.requests().size();
  EXPECT_EQ(start().error(), "Session already active");
  EXPECT_EQ(backend.requests().size(), mints);
}

// Each mint reply is held for 200 ms so the two starts overlap; exactly one succeeds and only one
// mint is made.
TEST_F(LiveSessionTest, TwoStartsAtOnceGiveOneSession) {
  backend.set_fallback([] {
    auto slow = test::Reply::json(kMintReply);
    slow.head_delay = std::chrono::milliseconds(200);
    return slow;
  }());
  Status first, second;
  std::thread a([&] { first = start(); });
  std::thread b([&] { second = start(); });
  a.join();
  b.join();
  EXPECT_NE(first.has_value(), second.has_value());
  // (first ? second : first) selects whichever start failed.
  EXPECT_EQ((first ? second : first).error(), "Session already active");
  EXPECT_EQ(backend.requests().size(), 1u);
  EXPECT_EQ(count("realtime:connected"), 1u);
}

// The stop comes while the mint reply is held for 300 ms. The start then fails with its own error,
// never connects, and leaves the record so the next start is accepted.
TEST_F(LiveSessionTest, AStopDuringTheStartWins) {
  auto slow = test::Reply::json(kMintReply);
  slow.head_delay = std::chrono::milliseconds(300);
  backend.enqueue(slow);
  Status started;
  std::thread starter([&] { started = start(); });
  // Waiting for the mint request makes sure the stop lands during the mint, not before the start.
  ASSERT_TRUE(backend.wait_for_requests(1));
  ASSERT_TRUE(stop_live_session(state.live));
  starter.join();
  ASSERT_FALSE(started);
  EXPECT_EQ(started.error(), "Session stopped before it started");
  EXPECT_EQ(count("realtime:connected"), 0u);
  with_session([](RealtimeSession& s) {
    EXPECT_FALSE(s.is_active);
    EXPECT_FALSE(s.starting);
    EXPECT_FALSE(s.connection);
  });
  EXPECT_TRUE(server.handshakes().empty());  // the start gave up before connecting
  ASSERT_TRUE(start());                      // and the next start is not refused
}

// Five quick start and stop rounds, each ending with one disconnect event.
TEST_F(LiveSessionTest, StopThenStartQuicklyGetsNoFalseDisconnect) {
  for (int round = 0; round < 5; ++round) {
    ASSERT_TRUE(start()) << round;
    ASSERT_TRUE(stop_live_session(state.live));
  }
  // Each stop waited for the service's close answer: one disconnect per stopped session, before the next start.
  EXPECT_EQ(count("realtime:disconnected"), 5u);
  ASSERT_TRUE(start());
  // The 100 ms pause after the sixth start gives any late disconnect from an earlier connection
  // time to arrive; the count must stay at five.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(count("realtime:disconnected"), 5u);
  EXPECT_TRUE(with_session([](RealtimeSession& s) { return s.is_active; }));
  // The newest session still streams.
  server.send(R"({"type":"response.text.delta","delta":"fresh"})");
  ASSERT_TRUE(wait_event("realtime:answer-start"));
}

// The "system" source fails after the connection is up. Start returns that error and drops the
// connection before session.update goes out, but keeps the reservation, so stop still reports,
// with zero tokens.
TEST_F(LiveSessionTest, AFailedAudioStartEndsTheSessionAndStopStillReports) {
  std::atomic<int> reaped = 0;
  state.live.audio = std::make_shared<ScriptedAudioSources>(
      [&](const std::optional<std::string>& source) -> Result<AudioSourceHandle> {
        if (source == "system") return fail("system_audio_start_failed");
        // Only the handle's second callback is counted; a stop must call it exactly once.
        return AudioSourceHandle([] {}, [&] { ++reaped; });
      });
  EXPECT_EQ(start({"user-token", std::nullopt, "system"}).error(), "system_audio_start_failed");
  EXPECT_EQ(count("realtime:connected"), 0u);
  with_session([](RealtimeSession& s) {
    EXPECT_FALSE(s.is_active);
    EXPECT_FALSE(s.ws_sender);
    EXPECT_EQ(s.reservation_id, "res-1");
  });
  EXPECT_TRUE(server.wait_for_disconnect());
  EXPECT_TRUE(server.texts().empty());  // the queued session.update was never sent
  ASSERT_TRUE(stop_live_session(state.live));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_EQ(reports()[0].total_tokens, 0u);

  ASSERT_TRUE(start({"user-token", std::nullopt, "microphone"}));
  ASSERT_TRUE(stop_live_session(state.live));
  EXPECT_EQ(reaped, 1);  // the audio source is ended and reaped by the stop
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Sends one page command through the dispatcher, with its JSON arguments.
Result<Json> invoke(Dispatcher& dispatcher, CommandCall call) {
  return call_command(dispatcher, std::move(call));
}

// Malformed arguments are rejected by the dispatcher before any command body runs, so no mint is
// made.
TEST_F(LiveSessionTest, ThePageDrivesTheSessionThroughItsCommands) {
  Dispatcher dispatcher(app, kCommandTable);
  register_realtime_commands(dispatcher, state.live, endpoint);

  auto bad_context = invoke(dispatcher, {"start_realtime_session", {{"token", "t"}, {"context", 5}}});
  EXPECT_EQ(bad_context.error(),
            "invalid args `context` for command `start_realtime_session`: invalid type: integer `5`, expected struct "
            "ListenContext");
  auto no_audio = invoke(dispatcher, {"send_audio_chunk", Json::object()});
  EXPECT_TRUE(no_audio.error().starts_with("invalid args `audioBase64` for command `send_audio_chunk`: "))
      << no_audio.error();
  // audioBase64 of the wrong type fails as well.
  EXPECT_FALSE(invoke(dispatcher, {"send_audio_chunk", {{"audioBase64", 1}}}));
  EXPECT_TRUE(backend.requests().empty());

  // The stored context applies when the page passes none.
  state.live.listen_context
      .with([](std::optional<ListenContext>& stored) {
        // With context null, start uses this stored context: "de" appears in session.update and
        // "short" gives a budget of 160 tokens.
        stored = ListenContext{};
        stored->language = "de";
        stored->response_length = "short";
      })
      .value();
  EXPECT_EQ(invoke(dispatcher, {"get_live_session", Json::object()}).value(), nullptr);
  auto before = now_epoch_ms();
  EXPECT_EQ(invoke(dispatcher, {"start_realtime_session", {{"token", "t"}, {"context", nullptr}}}).value(), nullptr);
  EXPECT_EQ(invoke(dispatcher, {"send_audio_chunk", {{"audioBase64", "QQ=="}}}).value(), nullptr);
  EXPECT_EQ(invoke(dispatcher, {"pause_realtime_session", Json::object()}).value(), nullptr);
  auto running = invoke(dispatcher, {"get_live_session", Json::object()}).value();
  // startedAt is epoch milliseconds taken no earlier than before.
  EXPECT_GE(running["startedAt"].get<std::uint64_t>(), before);
  EXPECT_EQ(running["paused"], true);
  EXPECT_EQ(running["transcript"], Json::array());
  EXPECT_EQ(invoke(dispatcher, {"resume_realtime_session", Json::object()}).value(), nullptr);
  // Three texts: session.update, the QQ== append, and the clear from the pause; the resume sends
  // nothing.
  ASSERT_TRUE(server.wait_for_frames(3));
  auto texts = server.texts();
  EXPECT_EQ(texts[0], session_update_message("de", std::nullopt));
  EXPECT_EQ(texts[1], audio_append_message("QQ=="));
  EXPECT_EQ(texts[2], audio_clear_message());
  EXPECT_EQ(with_session([](RealtimeSession& s) { return s.reply_token_budget; }), 160u);
  EXPECT_EQ(invoke(dispatcher, {"stop_realtime_session", Json::object()}).value(), nullptr);
  EXPECT_EQ(count("realtime:disconnected"), 1u);
  EXPECT_EQ(invoke(dispatcher, {"get_live_session", Json::object()}).value(), nullptr);
}

// Throwing inside with leaves the record poisoned. Each command then fails with the poisoned-lock
// error, and start sends no mint.
TEST_F(LiveSessionTest, APoisonedRecordFailsEveryCommandAndChangesNothing) {
  EXPECT_THROW((void)session().with([](RealtimeSession&) -> int { throw std::runtime_error("x"); }),
               std::runtime_error);
  for (auto result : {start(), stop_live_session(state.live), pause_realtime_session(app, state.live),
                      resume_realtime_session(state.live), send_audio_chunk(state.live, "x")})
    EXPECT_EQ(result.error(), "poisoned lock: another task failed inside");
  EXPECT_TRUE(backend.requests().empty());
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// A main thread that is busy: posted work waits in a queue until the test runs it.
struct BusyMainThread final : MainThread {
  std::mutex mutex;
  std::vector<std::function<void()>> queued;
  // Stores fn without running it and always reports success, so posted work waits until the test
  // drains queued.
  Status post(std::function<void()> fn) override {
    std::lock_guard lock(mutex);
    queued.push_back(std::move(fn));
    return {};
  }
  // Reports that no caller is ever on the main thread.
  bool is_main_thread() const override { return false; }
  void quit() override {}
  std::size_t size() {
    std::lock_guard lock(mutex);
    return queued.size();
  }
};

// Delivers like the shell: each event is posted to the main thread, never waited for.
struct PostingEvents final : EventSink {
  MainThread& main;
  RecordingEvents delivered;
  explicit PostingEvents(MainThread& main) : main(main) {}
  // The event name is copied into a std::string because the view may not outlive the posted task.
  void emit_to_all(std::string_view event, std::optional<Json> payload) override {
    (void)main.post(
        [this, name = std::string(event), payload = std::move(payload)] { delivered.emit_to_all(name, payload); });
  }
  // Events aimed at one target are dropped; only broadcasts are recorded.
  void emit_to(std::string_view, std::string_view, std::optional<Json>) override {}
};

// Nothing posted runs until after the stop, so the reader must take in all 200 deltas and each of
// the 50 pauses must return; a wait on the main thread anywhere would stall the test.
TEST_F(LiveSessionTest, TheReaderNeverWaitsForTheMainThread) {
  BusyMainThread busy;
  PostingEvents posting(busy);
  App busy_app{posting, runtime, busy};
  ASSERT_TRUE(start_live_session(busy_app, state.live, {"user-token", std::nullopt, std::nullopt}, endpoint));
  std::vector<std::string> deltas(200, R"({"type":"response.text.delta","delta":"x"})");
  server.send_all(deltas);
  // The page pauses again and again while the answer streams; the main thread runs nothing posted.
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(pause_realtime_session(busy_app, state.live));
  // At least 401 posts: connected plus two per delta.
  ASSERT_TRUE(eventually([&] { return busy.size() >= 1 + 200 * 2; }));  // connected + at least two per delta
  ASSERT_TRUE(stop_live_session(state.live));
  // Running the queue in post order shows connected first, disconnected last, and one
  // response-delta per server delta.
  for (auto& fn : busy.queued) fn();
  auto names = posting.delivered.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), "realtime:response-delta"), 200);
  EXPECT_EQ(names.front(), "realtime:connected");
  EXPECT_EQ(names.back(), "realtime:disconnected");
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

TEST_F(LiveSessionTest, AStopCutsAConnectThatHangsInTheTlsHandshake) {
  // Accepts TCP (through the kernel's backlog) and never answers the TLS hello.
  boost::asio::io_context io;
  // Port 0 picks a free port, and io is never run, so nothing past the TCP accept is ever
  // answered.
  boost::asio::ip::tcp::acceptor mute(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  endpoint.base_url = "wss://localhost:" + std::to_string(mute.local_endpoint().port());
  // A five-minute handshake limit leaves the stop as the only way the start can end within the
  // test.
  endpoint.handshake_timeout = std::chrono::minutes(5);
  auto started = std::async(std::launch::async, [&] { return start(); });
  // Waiting for the connection object makes the stop land during the TLS handshake, not during the
  // mint.
  ASSERT_TRUE(eventually([&] { return with_session([](RealtimeSession& s) { return s.connection != nullptr; }); }));
  ASSERT_TRUE(stop_live_session(state.live));
  // Liveness, not speed: without the cut the start would wait out the five-minute handshake limit.
  ASSERT_EQ(started.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(started.get().error(), "Session stopped before it started");
  EXPECT_EQ(count("realtime:connected"), 0u);
  EXPECT_FALSE(with_session([](RealtimeSession& s) { return s.is_active || s.starting; }));
}

}  // namespace
}  // namespace vorn

namespace vorn {
namespace {

// Sign-out must end the live session as a stop does: a disconnect event, the server seeing the
// disconnect, one usage report with the reservation, the audio source reaped, and the auth token
// cleared.
TEST_F(LiveSessionTest, SignOutEndsTheLiveSessionAsTheStopDoes) {
  MemoryKeychain keychain;
  AccountState account{keychain};
  auto windows = std::make_shared<RecordingWindows>();
  ASSERT_TRUE(windows->create({.label = "main"}));
  WindowApp window_app{app, *windows};  // where the dock layout finds the windows
  AppSignOutEffects effects(window_app, state.live);
  const SignOutScope scope{account, *windows, effects};
  std::atomic<int> reaped = 0;
  state.live.audio =
      std::make_shared<ScriptedAudioSources>([&](const std::optional<std::string>&) -> Result<AudioSourceHandle> {
        return AudioSourceHandle([] {}, [&] { ++reaped; });
      });
  ASSERT_TRUE(start());
  ASSERT_TRUE(sign_out(app, scope));
  EXPECT_EQ(count("auth:signed-out"), 1u);
  ASSERT_TRUE(wait_event("realtime:disconnected"));
  EXPECT_TRUE(server.wait_for_disconnect());
  // The report may arrive after sign_out returns, so it is polled for.
  ASSERT_TRUE(eventually([&] { return reports().size() == 1; }));
  EXPECT_EQ(reports()[0].reservation_id, "res-1");
  EXPECT_EQ(reaped, 1);
  with_session([](RealtimeSession& s) {
    EXPECT_FALSE(s.is_active);
    EXPECT_FALSE(s.auth_token);
  });
  // Without a session, sign-out stops nothing and reports nothing.
  ASSERT_TRUE(sign_out(app, scope));
  // After the runtime shuts down, the counts must still show one report and one disconnect, so the
  // second sign-out added neither.
  runtime.shutdown();
  EXPECT_EQ(reports().size(), 1u);
  EXPECT_EQ(count("realtime:disconnected"), 1u);
}

}  // namespace
}  // namespace vorn
