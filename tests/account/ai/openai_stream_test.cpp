// stream_chat and stream_vision_chat against the test backend.
#include "stream_fixture.h"

namespace vorn {
namespace {

// Builds stream_chat arguments with one role/content message and a token; keys in extra overwrite
// or add.
Json chat_args(Json extra = Json::object()) {
  Json args = {{"messages", Json::array({Json{{"role", "user"}, {"content", "hello"}}})}, {"token", "tok-1"}};
  for (auto& [key, value] : extra.items()) args[key] = value;
  return args;
}

// Total 42 is the value expected in end payloads and in tokensUsed wherever this usage is sent.
const std::string kUsage = R"({"usage": {"total_tokens": 42, "prompt_tokens": 30, "completion_tokens": 12}})";

TEST_F(StreamTest, ChatSendsTheConventionAndRelaysPiecesToTheInvokingWindowOnly) {
  backend.enqueue(test::Reply::sse({sse_body({delta("Bon"), delta("jour"), delta(""), kUsage})}));
  auto answer = call("stream_chat", chat_args({{"model", "gpt-5.6"}}), "listen");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_TRUE(answer->is_null());
  settle();

  auto sent = requests_to("/api/ai/openai/stream");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].method, "POST");
  // Keys are sorted, stream and stream_options.include_usage are added, and the token goes only in
  // the header.
  EXPECT_EQ(sent[0].body, R"({"messages":[{"content":"hello","role":"user"}],"model":"gpt-5.6","stream":true,)"
                          R"("stream_options":{"include_usage":true}})");
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(sent[0].header("X-App-Client"), "VornApp/1.1.2 webkitgtk");

  // The empty delta is still relayed as an empty chunk.
  EXPECT_EQ(chunks(), (std::vector<std::string>{"Bon", "jour", ""}));
  for (const auto& e : events.events()) EXPECT_EQ(e.window, "listen") << e.name;
  auto end = named("text-chat-end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(
      end[0].payload->dump(),
      R"({"model":"gpt-5.6","success":true,"usage":{"completion_tokens":12,"prompt_tokens":30,"total_tokens":42}})");
  // The end event comes after every chunk.
  EXPECT_EQ(events.names().back(), "text-chat-end");

  auto finalize = requests_to("/api/usage/finalize");
  ASSERT_EQ(finalize.size(), 1u);
  // gpt-5.6 maps to the premium tier and tokensUsed is total_tokens. The report carries the same
  // Authorization and client headers as the stream.
  EXPECT_EQ(finalize[0].body, R"({"actual":{"feature":"ask","tier":"premium","tokensUsed":42,"units":1}})");
  EXPECT_EQ(finalize[0].header("Authorization"), "Bearer tok-1");
  EXPECT_EQ(finalize[0].header("X-App-Client"), "VornApp/1.1.2 webkitgtk");
}

TEST_F(StreamTest, ChatLinesSurviveChunkBoundariesAnywhere) {
  // CRLF ends, comments, "data:" without the space, a payload that is not JSON, a 3-byte character
  // and the end marker followed by lines that must never be read.
  std::string body = ": ping\r\nevent: delta\r\n" + std::string("data: ") + delta("un €") +
                     "\r\n\r\ndata:" + delta("no") + "\ndata: {not json\n" + "data: " + delta("deux") +
                     "\ndata: [DONE]\ndata: " + delta("after") + "\n";
  // Each byte is sent as its own piece, 1 ms apart, so every line ending and the three-byte
  // character are split at every point. The expected chunks leave out the "data:" line without a
  // space, the non-JSON line, and everything after [DONE].
  std::vector<std::string> bytes;
  for (char c : body) bytes.emplace_back(1, c);
  auto reply = test::Reply::sse(bytes);
  reply.pause = std::chrono::milliseconds(1);
  backend.enqueue(reply);
  ASSERT_TRUE(call("stream_chat", chat_args()));
  EXPECT_EQ(chunks(), (std::vector<std::string>{"un €", "deux"}));
  EXPECT_EQ(named("text-chat-end").size(), 1u);
}

// Each case gives extra args, the payloads, whether [DONE] is sent, the expected end payload, and
// the expected finalize body or nullopt for no report.
TEST_F(StreamTest, ChatModelFeatureAndUsageDecideTheEndAndTheReport) {
  struct Case {
    Json extra;
    std::vector<std::string> payloads;
    bool done;
    std::string end;
    std::optional<std::string> finalize;
  };
  const std::string null_usage = R"({"usage": null})";
  // With no model given, the default is gpt-4o-mini at the economy tier, and a later null usage
  // does not erase the kept 42. An empty model is also economy, and a stream without [DONE] still
  // ends successfully. "Vision" with a capital does not match, so the feature falls back to ask. A
  // negative total is reported as is. A fractional, out-of-range or string total shows in the end
  // payload, but no report is sent. Null usage before a delta ends with null usage and no report.
  const std::vector<Case> cases = {
      {Json::object(),
       {kUsage, null_usage},
       true,
       R"({"model":"gpt-4o-mini","success":true,"usage":{"completion_tokens":12,"prompt_tokens":30,"total_tokens":42}})",
       R"({"actual":{"feature":"ask","tier":"economy","tokensUsed":42,"units":1}})"},
      {{{"model", ""}, {"feature", "vision"}},
       {R"({"usage": {"total_tokens": 0}})"},
       false,
       R"({"model":"","success":true,"usage":{"total_tokens":0}})",
       R"({"actual":{"feature":"vision","tier":"economy","tokensUsed":0,"units":1}})"},
      {{{"model", "gpt-5.4-mini"}, {"feature", "Vision"}},
       {R"({"usage": {"total_tokens": -3}})"},
       true,
       R"({"model":"gpt-5.4-mini","success":true,"usage":{"total_tokens":-3}})",
       R"({"actual":{"feature":"ask","tier":"standard","tokensUsed":-3,"units":1}})"},
      {Json::object(),
       {R"({"usage": {"total_tokens": 12.5}})"},
       true,
       R"({"model":"gpt-4o-mini","success":true,"usage":{"total_tokens":12.5}})",
       std::nullopt},
      {Json::object(),
       {R"({"usage": {"total_tokens": 9223372036854775808}})"},
       true,
       R"({"model":"gpt-4o-mini","success":true,"usage":{"total_tokens":9223372036854775808}})",
       std::nullopt},
      {Json::object(),
       {R"({"usage": {"total_tokens": "7"}})"},
       true,
       R"({"model":"gpt-4o-mini","success":true,"usage":{"total_tokens":"7"}})",
       std::nullopt},
      {Json::object(),
       {null_usage, delta("x")},
       true,
       R"({"model":"gpt-4o-mini","success":true,"usage":null})",
       std::nullopt},
  };
  for (const auto& c : cases) {
    // A runtime of its own per case, so that its end awaits the case's usage report.
    RecordingEvents seen;
    Runtime tasks{1, 1};
    App one{seen, tasks, main};
    Dispatcher commands{one, kCommandTable};
    register_ai_commands(commands, state.streams, *state.stores);
    backend.enqueue(test::Reply::sse({sse_body(c.payloads, c.done)}));
    // The backend keeps requests from earlier cases, so only growth in the count is compared.
    auto before = requests_to("/api/usage/finalize").size();
    std::promise<Result<Json>> answer;
    // The promise turns the callback into a blocking wait for the command's answer.
    commands.invoke({"stream_chat", chat_args(c.extra), false, "main"}, [&](Result<Json> r) { answer.set_value(r); });
    ASSERT_TRUE(answer.get_future().get()) << c.end;
    // Shutting down the per-case runtime runs the queued report to its end before events and
    // requests are inspected.
    tasks.shutdown();

    auto ends = seen.events();
    ASSERT_FALSE(ends.empty());
    EXPECT_EQ(ends.back().name, "text-chat-end");
    EXPECT_EQ(ends.back().payload->dump(), c.end);
    auto reports = requests_to("/api/usage/finalize");
    if (c.finalize) {
      ASSERT_EQ(reports.size(), before + 1) << c.end;
      EXPECT_EQ(reports.back().body, *c.finalize);
    } else {
      EXPECT_EQ(reports.size(), before) << c.end;
    }
  }
}

TEST_F(StreamTest, ChatRefusedBeforeTheStreamFailsWithTheErrorTextAndNoEvents) {
  backend.enqueue(test::Reply::json(R"({"code": "RATE_LIMITED", "message": "Too many"})", 429));
  auto answer = call("stream_chat", chat_args());
  ASSERT_FALSE(answer);
  // A JSON error body with code and message becomes "code: message (status reason)".
  EXPECT_EQ(answer.error(), "RATE_LIMITED: Too many (429 Too Many Requests)");
  settle();
  EXPECT_TRUE(events.events().empty());
  EXPECT_TRUE(requests_to("/api/usage/finalize").empty());
}

TEST_F(StreamTest, ChatDroppedMidStreamKeepsTheSentPiecesAndHasNoEnd) {
  std::string first = "data: " + delta("first") + "\n\n";
  std::string rest = "data: " + delta("second") + "\n\ndata: " + kUsage + "\n\n";
  auto reply = test::Reply::sse({first, rest});
  reply.pause = std::chrono::milliseconds(20);
  // The drop falls 20 bytes into the second piece, so the second delta never completes. Only
  // "first" is relayed, the call fails, and there is no end event and no report.
  reply.drop_after = first.size() + 20;
  backend.enqueue(reply);
  auto answer = call("stream_chat", chat_args());
  ASSERT_FALSE(answer);
  EXPECT_FALSE(answer.error().empty());
  settle();
  EXPECT_EQ(chunks(), std::vector<std::string>{"first"});
  EXPECT_TRUE(named("text-chat-end").empty());
  EXPECT_TRUE(requests_to("/api/usage/finalize").empty());
}

TEST_F(StreamTest, ChatWithAnEndlessLineFailsClearlyAfterTheLinesBeforeIt) {
  std::vector<std::string> pieces{"data: " + delta("first") + "\n\ndata: "};
  // 20 × 65536 = 1310720 bytes arrive without a line feed, which passes the 1048576-byte line
  // limit. The line before them is still relayed.
  for (int i = 0; i < 20; ++i) pieces.push_back(std::string(64 * 1024, 'x'));  // 1.25 MiB without a line feed
  backend.enqueue(test::Reply::sse(pieces));
  auto answer = call("stream_chat", chat_args());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "the server sent a stream line longer than 1048576 bytes");
  settle();
  EXPECT_EQ(chunks(), std::vector<std::string>{"first"});
  EXPECT_TRUE(named("text-chat-end").empty());
}

TEST_F(StreamTest, ChatTransportAndArgumentFailures) {
  // A non-string model and a missing token both fail in argument parsing, before any request is
  // made.
  auto bad = call("stream_chat", chat_args({{"model", 5}}));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(),
            "invalid args `model` for command `stream_chat`: invalid type: integer `5`, expected a string");
  auto no_token = call("stream_chat", Json{{"messages", Json::array()}});
  ASSERT_FALSE(no_token);
  EXPECT_TRUE(no_token.error().starts_with("invalid args `token` for command `stream_chat`")) << no_token.error();
  EXPECT_TRUE(backend.requests().empty());

  // With the base URL pointed at a refused address, the failure text mentions connect in either
  // case, and no events are emitted.
  setenv("VORN_API_URL_DEV", test::TestBackend::refused_url().c_str(), 1);
  auto refused = call("stream_chat", chat_args());
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("onnect"), std::string::npos) << refused.error();
  EXPECT_TRUE(events.events().empty());
}

TEST_F(StreamTest, VisionBoundsTheAnswerLengthAndReportsNoUsage) {
  // Each pair gives maxTokens and the value sent. Null becomes 800, values below 400 (100, 0)
  // become 400, values above 800 become 800, and values in between are kept.
  const std::vector<std::pair<Json, int>> cases = {{nullptr, 800}, {100, 400},  {400, 400}, {600, 600},
                                                   {800, 800},     {5000, 800}, {0, 400}};
  for (const auto& [max_tokens, sent] : cases) {
    Json args = {{"prompt", ""}, {"imageData", "data:image/jpeg;base64,AAAA"}, {"token", "tok-2"}};
    args["maxTokens"] = max_tokens;
    backend.enqueue(test::Reply::sse({sse_body({delta("A"), kUsage})}));
    events.clear();
    ASSERT_TRUE(call("stream_vision_chat", args, "vision")) << max_tokens;
    auto request = requests_to("/api/ai/openai/vision").back();
    // detail low and temperature 0.7 are added, and the body's keys are sorted.
    EXPECT_EQ(request.body, fmt::format(R"({{"detail":"low","imageData":"data:image/jpeg;base64,AAAA",)"
                                        R"("maxTokens":{},"prompt":"","temperature":0.7}})",
                                        sent));
    EXPECT_EQ(request.header("Authorization"), "Bearer tok-2");
    auto end = named("text-chat-end");
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].window, "vision");
    EXPECT_EQ(end[0].payload->dump(),
              R"({"model":null,"success":true,"usage":{"completion_tokens":12,"prompt_tokens":30,"total_tokens":42}})");
  }
  settle();
  EXPECT_TRUE(requests_to("/api/usage/finalize").empty());

  // Negative, fractional, float-typed and 4294967296 values all fail argument parsing.
  for (Json bad : {Json(-1), Json(12.5), Json(500.0), Json(4294967296LL)}) {
    auto answer = call("stream_vision_chat", {{"prompt", "p"}, {"imageData", "i"}, {"token", "t"}, {"maxTokens", bad}});
    ASSERT_FALSE(answer) << bad;
    EXPECT_TRUE(answer.error().starts_with("invalid args `maxTokens` for command `stream_vision_chat`: "))
        << answer.error();
  }
}

TEST_F(StreamTest, VisionRefusesAnImageBeyondItsLimitBeforeSending) {
  const std::string prefix = "data:image/jpeg;base64,";
  // The limit covers the whole data URL, prefix included. Exactly the limit is sent, and one byte
  // more is refused with no second request.
  const std::size_t limit = 12 * 1024 * 1024;
  backend.enqueue(test::Reply::sse({sse_body({delta("A"), kUsage})}));
  ASSERT_TRUE(call("stream_vision_chat",
                   {{"prompt", "p"}, {"imageData", prefix + std::string(limit - prefix.size(), 'A')}, {"token", "t"}},
                   "vision"));
  auto answer = call(
      "stream_vision_chat",
      {{"prompt", "p"}, {"imageData", prefix + std::string(limit - prefix.size() + 1, 'A')}, {"token", "t"}}, "vision");
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), fmt::format("imageData too large ({} bytes, limit {})", limit + 1, limit));
  EXPECT_EQ(requests_to("/api/ai/openai/vision").size(), 1u);
}

TEST_F(StreamTest, VisionRefusalUsesTheChatErrorText) {
  auto reply = test::Reply::json(std::string(600, 'x'), 502);
  backend.enqueue(reply);
  auto answer = call("stream_vision_chat", {{"prompt", "p"}, {"imageData", "i"}, {"token", "t"}});
  ASSERT_FALSE(answer);
  // A plain-text 502 body is cut to 500 characters after "Chat API error: status reason —".
  EXPECT_EQ(answer.error(), "Chat API error: 502 Bad Gateway \u2014 " + std::string(500, 'x'));
  EXPECT_TRUE(events.events().empty());
}

}  // namespace
}  // namespace vorn
