/*
 * Tests the building of the session-mint request body, the reading of a mint reply into a client
 * secret and optional reservation id or an error text, and the parsing of the realtime provider
 * address with its automation-only overrides.
 */
#include "realtime/session_mint.h"

#include <gtest/gtest.h>

#include "realtime/realtime_endpoint.h"

namespace vorn {
namespace {

// Keys come out in alphabetical order, and an empty instruction string leaves the instructions key
// out altogether.
TEST(SessionMint, RequestBodyKeysInOrderAndInstructionsOnlyWhenGiven) {
  EXPECT_EQ(
      mint_request_body(""),
      R"({"input_audio_format":"pcm16","model":"gpt-realtime-mini","output_audio_format":"pcm16","voice":"alloy"})");
  EXPECT_EQ(mint_request_body("Hi"), R"({"input_audio_format":"pcm16","instructions":"Hi","model":"gpt-realtime-mini",)"
                                     R"("output_audio_format":"pcm16","voice":"alloy"})");
}

TEST(SessionMint, ReadsTheSecretFromTheFirstPointerThatExists) {
  struct Case {
    const char* body;
    std::optional<std::string> secret;  // nullopt: the missing-secret error
    std::optional<std::string> reservation;
  };
  // The first location that exists decides: in the fifth case session.client_secret is present but
  // holds no value, so the top-level "later" is never used. A reservationId that is not a string,
  // such as 7, is ignored.
  for (const auto& c : std::vector<Case>{
           {R"({"session":{"client_secret":{"value":"s1"}},"reservationId":"r1"})", "s1", "r1"},
           {R"({"client_secret":{"value":"s2"}})", "s2", std::nullopt},
           {R"({"session":{"client_secret":"s3"}})", "s3", std::nullopt},
           {R"({"client_secret":"s4","reservationId":7})", "s4", std::nullopt},
           {R"({"session":{"client_secret":{"expires_at":1}},"client_secret":"later"})", std::nullopt, std::nullopt},
           {R"({"client_secret":null})", std::nullopt, std::nullopt},
           {R"({"secret":"x"})", std::nullopt, std::nullopt},
           {R"(["client_secret"])", std::nullopt, std::nullopt},
       }) {
    auto minted = read_mint_reply(200, c.body);
    if (!c.secret) {
      ASSERT_FALSE(minted) << c.body;
      EXPECT_EQ(minted.error(), "Invalid realtime session payload: missing client secret");
      continue;
    }
    ASSERT_TRUE(minted) << c.body << ": " << minted.error();
    EXPECT_EQ(minted->client_secret, *c.secret);
    EXPECT_EQ(minted->reservation_id, c.reservation);
  }
}

TEST(SessionMint, FailureTexts) {
  std::string long_body;
  for (int i = 0; i < 1500; ++i) long_body += "é";  // 1500 characters, 3000 bytes
  long_body += std::string(1500, 'x');
  auto refused = read_mint_reply(500, long_body);
  ASSERT_FALSE(refused);
  // The body is cut at 2000 characters, not bytes: 1500 two-byte characters plus 500 'x' make 3500
  // bytes, and no character is split.
  std::string kept = long_body.substr(0, 3000 + 500);  // 1500 two-byte characters and 500 'x'
  EXPECT_EQ(refused.error(), "Realtime session request failed: 500 Internal Server Error " + kept);

  // An empty body still leaves the space after the status text.
  EXPECT_EQ(read_mint_reply(401, "").error(), "Realtime session request failed: 401 Unauthorized ");

  // A reply that is not JSON, or is cut short, never shows its bytes: they may hold the secret.
  for (const char* body : {"oops", R"({"session":{"client_secret":{"value":"ek_SECRET42)",
                           R"({"session":{"client_secret":{"value":"ek_SECRET42"},)"}) {
    // The error gives only the byte offset of the parse failure, so neither the partial secret nor
    // any raw text of the body appears.
    auto not_json = read_mint_reply(200, body);
    ASSERT_FALSE(not_json);
    EXPECT_TRUE(not_json.error().starts_with("Realtime session response was not valid JSON: parse error at byte "))
        << not_json.error();
    EXPECT_EQ(not_json.error().find("ek_"), std::string::npos) << not_json.error();
    EXPECT_EQ(not_json.error().find("oops"), std::string::npos) << not_json.error();
  }
}

TEST(RealtimeUrl, ParsesTheProviderAddress) {
  // Without a port, wss defaults to 443, and the target is the same fixed realtime path with its
  // model.
  auto url = realtime_url("wss://api.example.com");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->host, "api.example.com");
  EXPECT_EQ(url->port, "443");
  EXPECT_EQ(url->target, "/v1/realtime?model=gpt-realtime-mini");
  auto local = realtime_url("wss://localhost:4443/");
  ASSERT_TRUE(local);
  EXPECT_EQ(local->port, "4443");
  // An IPv6 host keeps only the address, without its brackets.
  auto v6 = realtime_url("wss://[::1]:9");
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->host, "::1");
  // Only wss is accepted; an empty host, an empty or non-numeric port, or any path beyond a bare
  // slash is rejected.
  for (const char* bad : {"ws://host", "https://host", "wss://", "wss://host:", "wss://host:x1", "wss://host/path"})
    EXPECT_FALSE(realtime_url(bad)) << bad;
}

TEST(RealtimeEndpoint, TestSeamsOnlyInAutomationMode) {
  setenv("VORN_TEST_REALTIME_URL", "wss://localhost:1", 1);
  setenv("VORN_TEST_CA_FILE", "/tmp/ca.pem", 1);
  // Outside automation mode both overrides are ignored even though their variables are set.
  auto normal = realtime_endpoint(false);
  EXPECT_EQ(normal.base_url, "wss://api.openai.com");
  EXPECT_FALSE(normal.ca_file);
  auto automated = realtime_endpoint(true);
  EXPECT_EQ(automated.base_url, "wss://localhost:1");
  EXPECT_EQ(automated.ca_file, "/tmp/ca.pem");
  unsetenv("VORN_TEST_REALTIME_URL");
  unsetenv("VORN_TEST_CA_FILE");
}

}  // namespace
}  // namespace vorn
