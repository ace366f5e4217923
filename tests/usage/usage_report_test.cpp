// The two usage reports against the test backend.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include "core/log.h"
#include "servers/test_backend.h"
#include "usage/realtime_usage_report.h"
#include "usage/token_count.h"
#include "usage/usage_finalize.h"

namespace vorn {
namespace {

// Each test gets its own backend, and VORN_API_URL_DEV points the usage reports at it. TearDown
// unsets the variable so no later test reaches a backend that no longer exists.
struct UsageReportTest : testing::Test {
  test::TestBackend backend;
  void SetUp() override { setenv("VORN_API_URL_DEV", backend.url().c_str(), 1); }
  void TearDown() override { unsetenv("VORN_API_URL_DEV"); }
};

TEST_F(UsageReportTest, RealtimeReportSendsTheCumulativeTotalAndReadsOnlyTheStatus) {
  const std::string long_body =
      fmt::format("{}\xC3\xA9{}", std::string(499, 'z'), std::string(100, 'y'));  // 600 characters
  // Each case is a reply status, a reply body and the expected error, where nullopt means success.
  // Any 2xx succeeds whatever the body holds, because "not json" passes and the body is never
  // parsed. A failure reads "status reason body". The 600-character body keeps only its first 500
  // characters: 499 'z' plus the two-byte character, which counts as one. An empty body still
  // leaves the space before it.
  const std::vector<std::tuple<int, std::string, std::optional<std::string>>> cases = {
      {200, "not json", std::nullopt},
      {204, "", std::nullopt},
      {500, "oops", "Realtime usage report failed: 500 Internal Server Error oops"},
      {403, long_body, "Realtime usage report failed: 403 Forbidden " + std::string(499, 'z') + "\xC3\xA9"},
      {418, "", "Realtime usage report failed: 418 I'm a teapot "},
  };
  for (const auto& [status, body, error] : cases) {
    backend.enqueue(test::Reply::json(body, status));
    auto result = report_realtime_usage("tok-r", "res-9", 0);
    // Turning the Result into an optional error lets one comparison cover both outcomes. The
    // status is streamed so a failure names its case.
    EXPECT_EQ(result ? std::nullopt : std::optional(result.error()), error) << status;
  }
  auto sent = backend.requests();
  ASSERT_EQ(sent.size(), cases.size());
  EXPECT_EQ(sent[0].method, "POST");
  EXPECT_EQ(sent[0].target, "/api/ai/openai/realtime-session/usage");
  // The model name is fixed, and totalTokens is sent even when it is zero.
  EXPECT_EQ(sent[0].body, R"({"model":"gpt-realtime-mini","reservationId":"res-9","totalTokens":0})");
  // Only the three headers of interest are collected, in the order they were sent. The next check
  // therefore requires all three in this order and ignores any others.
  std::vector<std::string> names;
  for (const auto& [name, value] : sent[0].headers)
    if (name == "Authorization" || name == "Content-Type" || name == "X-App-Client") names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Authorization", "Content-Type", "X-App-Client"}));
  EXPECT_EQ(sent[0].header("Authorization"), "Bearer tok-r");

  // A newline in the token makes the call fail, and no reply is queued for it.
  EXPECT_FALSE(report_realtime_usage("bad\ntoken", "r", 1));
  backend.enqueue(test::Reply::json("{}"));
  // The largest 64-bit unsigned total must come out in the body digit for digit, so it is never
  // passed through a signed or floating type.
  ASSERT_TRUE(report_realtime_usage("t", "r", 18446744073709551615ull));
  EXPECT_EQ(backend.requests().back().body,
            R"({"model":"gpt-realtime-mini","reservationId":"r","totalTokens":18446744073709551615})");
}

TEST_F(UsageReportTest, FinalizeFailuresAreOneWarningEach) {
  // The ring buffer keeps the last 8 formatted lines of the usage logger. It is added for these
  // three calls only and removed before the lines are read, so the shared logger is left as it
  // was.
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  auto logger = log::target("app_lib::usage");
  logger->sinks().push_back(sink);
  UsageFinalizeContext context{"tok-u", "economy", "ask"};

  // The three calls are a 500 reply, a 200 reply and a refused connection. Only the first and last
  // should log, and each should log exactly once.
  backend.enqueue(test::Reply::json("{}", 500));
  finalize_usage(context, 7);
  backend.enqueue(test::Reply::json("{}", 200));
  finalize_usage(context, 7);
  setenv("VORN_API_URL_DEV", test::TestBackend::refused_url().c_str(), 1);
  finalize_usage(context, 7);
  logger->sinks().pop_back();

  auto lines = sink->last_formatted();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("[app_lib::usage]"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("finalize_usage: non-success status 500 Internal Server Error"), std::string::npos);
  EXPECT_NE(lines[1].find("finalize_usage: request failed: "), std::string::npos) << lines[1];
  // A refused connection never reaches the backend, so two recorded requests mean each call made a
  // single attempt.
  EXPECT_EQ(backend.requests().size(), 2u);  // no retry
  EXPECT_EQ(backend.requests()[0].target, "/api/usage/finalize");
}

// add_tokens clamps at the limits of its first argument's type. For an unsigned total a negative
// addend is ignored rather than subtracted (10 with -5 stays 10). token_count takes only JSON
// integers that fit in int64, so 2^63 and the whole-valued 4.0 both give nullopt.
TEST(TokenCount, SumsHoldAtTheLimits) {
  constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
  constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
  EXPECT_EQ(add_tokens(std::int64_t{10}, std::int64_t{5}), 15);
  EXPECT_EQ(add_tokens(kMax, std::int64_t{1}), kMax);
  EXPECT_EQ(add_tokens(kMin, std::int64_t{-1}), kMin);
  EXPECT_EQ(add_tokens(std::uint64_t{10}, std::int64_t{5}), 15u);
  EXPECT_EQ(add_tokens(std::uint64_t{10}, std::int64_t{-5}), 10u);
  EXPECT_EQ(add_tokens(std::numeric_limits<std::uint64_t>::max() - 1, kMax), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(token_count(Json::parse("9223372036854775807")), kMax);
  EXPECT_EQ(token_count(Json::parse("9223372036854775808")), std::nullopt);
  EXPECT_EQ(token_count(Json::parse("-4")), -4);
  EXPECT_EQ(token_count(Json::parse("4.0")), std::nullopt);
}

}  // namespace
}  // namespace vorn
