/*
 * Drives the code branch of deep-link sign-in. Each test starts with a pending sign-in, and a
 * delivered link carrying a code makes the app POST that code to the exchange endpoint. The
 * outcome appears as one recorded event plus the cached token. The tests cover the request shape,
 * which reply fields yield a token, how status and decoding failures become the error payload, and
 * that a sign-out during the exchange discards its late result.
 */
#include <gtest/gtest.h>

#include "account/sign_in_flow.h"
#include "account/sign_out.h"
#include "account_fixture.h"

namespace vorn {
namespace {

using test::Reply;
using namespace std::chrono_literals;

// Every test here starts with a sign-in pending, so a delivered code link is acted on.
struct CodeExchangeTest : AccountTest {
  void SetUp() override {
    AccountTest::SetUp();
    ASSERT_TRUE(sign_in(account(), *opener));
  }
};

TEST_F(CodeExchangeTest, PostsTheCodeAndSourceWithTheConventionHeaders) {
  backend.enqueue(Reply::json(R"({"token":"T1"})"));
  // The code is percent-decoded before it is posted, so %2B reaches the body as a literal plus.
  links->deliver({"vorn://auth?source=desktop&code=xyz%2B1"});
  // The exchange completes asynchronously, so the test waits for its event instead of checking
  // right after deliver.
  ASSERT_TRUE(wait_for_events(1));
  auto request = backend.requests().at(0);
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/api/auth/electron/exchange");
  EXPECT_EQ(request.body, R"({"code":"xyz+1","source":"desktop"})");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  EXPECT_EQ(request.header("X-App-Client"), "VornApp/1.1.2 webkitgtk");
  EXPECT_FALSE(request.header("Authorization"));
  EXPECT_EQ(events.events().at(0).payload, (Json{{"token", "T1"}}));
  EXPECT_EQ(cached(), "T1");
  EXPECT_TRUE(keychain->wait_for_item("T1"));
}

TEST_F(CodeExchangeTest, EachReplyShape) {
  struct Case {
    Reply reply;
    std::optional<std::string> token;
    std::string error;  // the "auth:callback-error" reason when no token
  };
  const std::string no_token = "Code exchange succeeded but no token was returned";
  // token wins over access_token, and access_token is not used even when token is null.
  // sessionToken wins over authToken, and session.token is read when nothing sits on top. A null
  // or empty token counts as missing. Status 299 passes while 300 and 401 fail with their status
  // text, and a non-JSON body fails in decoding.
  const Case cases[] = {
      {Reply::json(R"({"access_token":"A","token":"B"})"), "B"},
      {Reply::json(R"({"sessionToken":"S","authToken":"X"})"), "S"},
      {Reply::json(R"({"session":{"token":"inner"}})"), "inner"},
      {Reply::json(R"({"token":null,"access_token":"A"})"), std::nullopt, no_token},
      {Reply::json(R"({"token":""})"), std::nullopt, no_token},
      {Reply::json(R"({"session":{"user":{}}})"), std::nullopt, no_token},
      {Reply::json(R"(["token"])"), std::nullopt, no_token},
      {Reply::json(R"({"token":"T"})", 401), std::nullopt, "Code exchange failed: 401 Unauthorized"},
      {Reply::json(R"({"token":"T"})", 300), std::nullopt, "Code exchange failed: 300 Multiple Choices"},
      {Reply::json(R"({"token":"T"})", 299), "T"},
      {Reply::json("<html>"), std::nullopt, "error decoding response body: invalid JSON at byte 1"},
  };
  for (const auto& c : cases) {
    // Each case signs out and in again to get a fresh pending sign-in, since a link is acted on
    // only once per sign-in.
    ASSERT_TRUE(sign_out(app, sign_out_scope()));
    ASSERT_TRUE(sign_in(account(), *opener));
    events.clear();
    backend.enqueue(c.reply);
    links->deliver({"vorn://auth?code=abc"});
    ASSERT_TRUE(wait_for_events(1)) << c.reply.body;
    auto event = events.events().at(0);
    if (c.token) {
      EXPECT_EQ(event.name, kCallbackSuccess) << c.reply.body;
      EXPECT_EQ(event.payload, (Json{{"token", *c.token}}));
    } else {
      EXPECT_EQ(event.name, kCallbackError) << c.reply.body;
      EXPECT_EQ(event.payload, Json(c.error)) << c.reply.body;
    }
    // A failed exchange leaves no cached token.
    EXPECT_EQ(cached(), c.token) << c.reply.body;
  }
}

TEST_F(CodeExchangeTest, ARefusedConnectionReportsTheClientText) {
  // The base is switched after the fixture's sign-in to an address where nothing listens. The
  // error payload carries the HTTP client's own text, and auth_code is accepted as the code key.
  setenv("VORN_API_URL_DEV", test::TestBackend::refused_url().c_str(), 1);
  links->deliver({"vorn://auth?auth_code=abc"});
  ASSERT_TRUE(wait_for_events(1));
  auto event = events.events().at(0);
  EXPECT_EQ(event.name, kCallbackError);
  EXPECT_NE(event.payload->get<std::string>().find("Failed to connect to 127.0.0.1"), std::string::npos);
}

TEST_F(CodeExchangeTest, SignOutDiscardsAnExchangeInFlight) {
  Reply slow = Reply::json(R"({"token":"late"})");
  // The reply head is held back so the sign-out lands while the exchange is still waiting.
  slow.head_delay = 300ms;
  backend.enqueue(slow);
  links->deliver({"vorn://auth?code=abc"});
  ASSERT_TRUE(backend.wait_for_requests(1));
  ASSERT_TRUE(sign_out(app, sign_out_scope()));
  runtime.shutdown();  // lets the exchange finish
  // Only the sign-out event is recorded: the late token gives no success event and is neither
  // cached nor stored.
  EXPECT_EQ(events.names(), std::vector<std::string>{kSignedOut});
  EXPECT_EQ(cached(), std::nullopt);
  EXPECT_EQ(keychain->item, std::nullopt);
}

}  // namespace
}  // namespace vorn
