// stream_claude_chat against the test backend, and the usage it keeps.
#include "account/ai/claude_usage.h"
#include "stream_fixture.h"

namespace vorn {
namespace {

// Builds stream_claude_chat arguments: one message given as a [role, text] pair, plus the model
// and the token. Keys in extra overwrite or add to these, as feature does below.
Json claude_args(const std::string& model, Json extra = Json::object()) {
  Json args = {{"messages", Json::array({Json::array({"user", "salut"})})}, {"model", model}, {"token", "tok-c"}};
  for (auto& [key, value] : extra.items()) args[key] = value;
  return args;
}

TEST(ClaudeUsage, CountsAreSigned64BitAndTheTotalDefaultsToACheckedSum) {
  // Each case pairs a usage value with the exact dump claude_usage should give. A usage that is
  // not an object, a missing count, a fractional or string count, or a count above the signed
  // 64-bit range becomes 0. A given total_tokens is kept as it is; otherwise it is input plus
  // output. When that sum would overflow, it stops at the bound it crossed: max plus max gives
  // 9223372036854775807, and min plus -1 gives -9223372036854775808.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {R"({"input_tokens": 10, "output_tokens": 5})", R"({"input_tokens":10,"output_tokens":5,"total_tokens":15})"},
      {R"({"input_tokens": 10, "output_tokens": 5, "total_tokens": 20})",
       R"({"input_tokens":10,"output_tokens":5,"total_tokens":20})"},
      {R"("many")", R"({"input_tokens":0,"output_tokens":0,"total_tokens":0})"},
      {"{}", R"({"input_tokens":0,"output_tokens":0,"total_tokens":0})"},
      {R"({"input_tokens": 12.5, "output_tokens": "3"})", R"({"input_tokens":0,"output_tokens":0,"total_tokens":0})"},
      {R"({"input_tokens": 9223372036854775807, "output_tokens": 9223372036854775807})",
       R"({"input_tokens":9223372036854775807,"output_tokens":9223372036854775807,"total_tokens":9223372036854775807})"},
      {R"({"input_tokens": -9223372036854775808, "output_tokens": -1})",
       R"({"input_tokens":-9223372036854775808,"output_tokens":-1,"total_tokens":-9223372036854775808})"},
      {R"({"input_tokens": 18446744073709551615, "output_tokens": 1})",
       R"({"input_tokens":0,"output_tokens":1,"total_tokens":1})"},
  };
  // The comparison is on the dumped text, so key order and the integer form of each count matter
  // too.
  for (const auto& [usage, kept] : cases) EXPECT_EQ(claude_usage(Json::parse(usage)).dump(), kept) << usage;
}

// The last usage event with a body, 10 in and 5 out, is the one reported, with its total filled in
// as 15. The numeric text produces no chunk, and the usage carried on a delta does not show in the
// end payload.
TEST_F(StreamTest, ClaudeRelaysTextDeltasKeepsTheLastUsageAndReportsIt) {
  backend.enqueue(test::Reply::sse({sse_body({
      R"({"type": "text_delta", "text": "Hel"})",
      R"({"type": "text_delta", "text": ""})",
      R"({"type": "text_delta", "text": 3})",
      R"({"type": "text_delta", "text": "lo", "usage": {"input_tokens": 99}})",
      R"({"type": "usage", "usage": {"input_tokens": 1, "output_tokens": 1}})",
      R"({"type": "usage"})",
      R"({"type": "usage", "usage": {"input_tokens": 10, "output_tokens": 5}})",
      R"({"type": "message_stop"})",
      R"(["text_delta"])",
  })}));
  // The third argument is the window the command comes from. The feature reaches only the finalize
  // report, never the request body.
  auto answer = call("stream_claude_chat", claude_args("claude-sonnet-5", {{"feature", "vision"}}), "input");
  ASSERT_TRUE(answer) << answer.error();
  // The command resolves with null once the stream has started; the pieces and the end arrive as
  // events.
  EXPECT_TRUE(answer->is_null());
  // The usage report is queued on the runtime after the stream ends, so it is drained before the
  // backend's requests are read.
  settle();

  auto sent = requests_to("/api/ai/claude/stream");
  ASSERT_EQ(sent.size(), 1u);
  // The body is rebuilt with sorted keys, and each message pair becomes a role/content object. It
  // gains max_completion_tokens 1000 and stream true, which are not in the args. The token travels
  // only in the Authorization header.
  EXPECT_EQ(sent[0].body,
            R"({"max_completion_tokens":1000,"messages":[{"content":"salut","role":"user"}],"model":"claude-sonnet-5",)"
            R"("stream":true})");
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer tok-c");
  // An empty text is still relayed as an empty chunk.
  EXPECT_EQ(chunks(), (std::vector<std::string>{"Hel", "", "lo"}));
  auto end = named("text-chat-end");
  ASSERT_EQ(end.size(), 1u);
  EXPECT_EQ(end[0].window, "input");
  EXPECT_EQ(end[0].payload->dump(), R"({"model":"claude-sonnet-5","provider":"anthropic","success":true,)"
                                    R"("usage":{"input_tokens":10,"output_tokens":5,"total_tokens":15}})");
  for (const auto& e : events.events()) EXPECT_EQ(e.window, "input");
  auto finalize = requests_to("/api/usage/finalize");
  ASSERT_EQ(finalize.size(), 1u);
  // The sonnet model maps to the premium tier, tokensUsed is the filled-in total of 15, and units
  // is 1.
  EXPECT_EQ(finalize[0].body, R"({"actual":{"feature":"vision","tier":"premium","tokensUsed":15,"units":1}})");
}

TEST_F(StreamTest, ClaudeWithoutUsageEndsWithNullUsageAndNoReport) {
  // No end marker: the body's end ends the stream, and its last line without a line feed is not read.
  backend.enqueue(test::Reply::sse({"data: {\"type\": \"text_delta\", \"text\": \"a\"}\n",
                                    "data: {\"type\": \"usage\", \"usage\": {\"total_tokens\": 4}}"}));
  ASSERT_TRUE(call("stream_claude_chat", claude_args("claude-haiku-4-5-20251001", {{"feature", "Vision"}})));
  settle();
  EXPECT_EQ(chunks(), std::vector<std::string>{"a"});
  EXPECT_EQ(named("text-chat-end").at(0).payload->dump(),
            R"({"model":"claude-haiku-4-5-20251001","provider":"anthropic","success":true,"usage":null})");
  EXPECT_TRUE(requests_to("/api/usage/finalize").empty());
}

// A usage event whose value is a string still counts as seen. It becomes zeros, so a report goes
// out with 0 tokens, the standard tier for this haiku model, and feature ask when none is given.
TEST_F(StreamTest, ClaudeUsageOfAStringStillReportsZeroUnderTheModelsTier) {
  backend.enqueue(test::Reply::sse({sse_body({R"({"type": "usage", "usage": "n/a"})"})}));
  ASSERT_TRUE(call("stream_claude_chat", claude_args("claude-haiku-4-5-20251001")));
  settle();
  auto finalize = requests_to("/api/usage/finalize");
  ASSERT_EQ(finalize.size(), 1u);
  EXPECT_EQ(finalize[0].body, R"({"actual":{"feature":"ask","tier":"standard","tokensUsed":0,"units":1}})");
}

TEST_F(StreamTest, ClaudeRejectsModelsItDoesNotOfferBeforeSending) {
  // Models are matched exactly. An undated name, a capitalised name, another provider's model and
  // an empty string are each rejected before any request is made.
  for (const char* model : {"claude-haiku-4-5", "Claude-sonnet-5", "gpt-5.6", ""}) {
    auto answer = call("stream_claude_chat", claude_args(model));
    ASSERT_FALSE(answer) << model;
    EXPECT_EQ(answer.error(), "CLAUDE_REQUEST_REJECTED");
  }
  // Without a model, the call fails in argument parsing rather than with the rejection code.
  auto missing = call("stream_claude_chat", {{"messages", Json::array()}, {"token", "t"}});
  ASSERT_FALSE(missing);
  EXPECT_TRUE(missing.error().starts_with("invalid args `model` for command `stream_claude_chat`")) << missing.error();
  EXPECT_TRUE(backend.requests().empty());
  EXPECT_TRUE(events.events().empty());
}

TEST_F(StreamTest, ClaudeRefusalAndDrop) {
  auto refused = test::Reply::json("denied", 401);
  // With X-Error-Code set, the error text is that code followed by the status and its reason
  // phrase in parentheses.
  refused.headers.push_back({"X-Error-Code", "SESSION_EXPIRED"});
  backend.enqueue(refused);
  auto answer = call("stream_claude_chat", claude_args("claude-sonnet-5"));
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), "SESSION_EXPIRED (401 Unauthorized)");
  EXPECT_TRUE(events.events().empty());

  std::string first = "data: {\"type\": \"text_delta\", \"text\": \"one\"}\n";
  auto dropped = test::Reply::sse({first, "data: {\"type\": \"usage\", \"usage\": {\"total_tokens\": 4}}\n\n"});
  // The pause lets the first piece arrive alone. drop_after then cuts the connection 10 bytes into
  // the second piece, so only "one" is relayed, and the call fails with no end event and no
  // report.
  dropped.pause = std::chrono::milliseconds(20);
  dropped.drop_after = first.size() + 10;
  backend.enqueue(dropped);
  ASSERT_FALSE(call("stream_claude_chat", claude_args("claude-sonnet-5")));
  settle();
  EXPECT_EQ(chunks(), std::vector<std::string>{"one"});
  EXPECT_TRUE(named("text-chat-end").empty());
  EXPECT_TRUE(requests_to("/api/usage/finalize").empty());
}

}  // namespace
}  // namespace vorn
