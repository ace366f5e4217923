/*
 * Tests validate_token and refresh_token against a local TestBackend, which the fixture publishes
 * through VORN_API_URL_DEV and which answers each call with one queued reply. The table tests feed
 * reply bodies one by one and check how each function picks a user or a token out of them. The
 * first captured request is then checked for method, path, body and the headers added after Host
 * and Accept. Refused statuses, truncated JSON, a header value with a newline and an empty base
 * URL are checked for the exact error texts they produce.
 */
#include "account/backend_auth.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "servers/test_backend.h"

namespace vorn {
namespace {

using test::Reply;
using test::TestBackend;

// Points the API base at the test server before each test and unsets it afterwards, so a test that
// overwrites the variable does not carry it into the next one.
struct BackendAuthTest : testing::Test {
  TestBackend backend;
  void SetUp() override { setenv("VORN_API_URL_DEV", backend.url().c_str(), 1); }
  void TearDown() override { unsetenv("VORN_API_URL_DEV"); }
};

TEST_F(BackendAuthTest, ValidationPicksTheUser) {
  struct Case {
    std::string reply;
    Json expected;
  };
  // A top-level user key wins even when it is null. Without it, data.user is taken, then
  // session.user. With none of them the whole reply comes back, arrays included.
  const Case cases[] = {
      {R"({"user":{"id":1},"data":{"user":2}})", Json{{"id", 1}}},
      {R"({"user":null,"data":{"user":2}})", nullptr},
      {R"({"data":{"user":{"id":2}},"session":{"user":3}})", Json{{"id", 2}}},
      {R"({"session":{"user":{"id":3}}})", Json{{"id", 3}}},
      {R"({"data":[1],"other":true})", Json{{"data", {1}}, {"other", true}}},
      {R"([1,2])", Json{1, 2}},
  };
  for (const auto& c : cases) {
    backend.enqueue(Reply::json(c.reply));
    auto user = validate_token("tok");
    ASSERT_TRUE(user) << user.error();
    EXPECT_EQ(*user, c.expected) << c.reply;
  }
  // Every case sends the same token, so the first request stands for all of them.
  auto request = backend.requests().at(0);
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.target, "/api/auth/get-session");
  using Headers = std::vector<std::pair<std::string, std::string>>;
  Headers own(request.headers.begin() + 2, request.headers.end());  // after Host and Accept
  // Header order is part of the check: Authorization, then the JSON content type, then the client
  // tag.
  EXPECT_EQ(own, (Headers{{"Authorization", "Bearer tok"},
                          {"Content-Type", "application/json"},
                          {"X-App-Client", "VornApp/1.1.2 webkitgtk"}}));
}

TEST_F(BackendAuthTest, RefreshFindsTheNewToken) {
  struct Case {
    std::string reply;
    std::optional<std::string> token;
  };
  // session.token wins when it is a string; otherwise the top-level token is used. An empty string
  // counts as a token. A non-string session.token fails outright instead of falling back, and
  // replies that are not objects fail.
  const Case cases[] = {
      {R"({"session":{"token":"new"},"token":"old"})", "new"},
      {R"({"token":"top"})", "top"},
      {R"({"token":""})", ""},
      {R"({"session":{"token":5},"token":"top"})", std::nullopt},
      {R"({"session":{"user":1},"token":"top"})", "top"},
      {R"(["token"])", std::nullopt},
      {R"("token")", std::nullopt},
      {R"({})", std::nullopt},
  };
  for (const auto& c : cases) {
    backend.enqueue(Reply::json(c.reply));
    auto token = refresh_token("old-token");
    if (c.token) {
      EXPECT_EQ(token, *c.token) << c.reply;
    } else {
      EXPECT_EQ(token, fail("No token in refresh response")) << c.reply;
    }
  }
  auto request = backend.requests().at(0);
  // The old token travels in the JSON body, never in an Authorization header.
  EXPECT_EQ(request.body, R"({"token":"old-token"})");
  EXPECT_FALSE(request.header("Authorization"));
}

TEST_F(BackendAuthTest, RefreshDerivesOriginAndRefererFromTheTrimmedBase) {
  // Two trailing slashes are added to the base. The path keeps them, giving a leading triple
  // slash, while Origin and Referer are built from the base with its slashes trimmed.
  setenv("VORN_API_URL_DEV", (backend.url() + "//").c_str(), 1);
  backend.enqueue(Reply::json(R"({"token":"t"})"));
  ASSERT_TRUE(refresh_token("x"));
  auto request = backend.requests().at(0);
  EXPECT_EQ(request.target, "///api/auth/electron/refresh");
  using Headers = std::vector<std::pair<std::string, std::string>>;
  Headers own(request.headers.begin() + 2, request.headers.end() - 1);  // without Host, Accept, Content-Length
  EXPECT_EQ(own, (Headers{{"Content-Type", "application/json"},
                          {"X-App-Client", "VornApp/1.1.2 webkitgtk"},
                          {"Origin", backend.url()},
                          {"Referer", backend.url() + "/"}}));
}

// Three replies are queued for four calls, because the newline token fails while headers are
// built, before any request; the count of three at the end confirms this.
TEST_F(BackendAuthTest, RefusedStatusesAndBadBodies) {
  backend.enqueue(Reply::json("{}", 401));
  backend.enqueue(Reply::json("{}", 401));
  backend.enqueue(Reply::json("{\"token\":", 200));
  EXPECT_EQ(refresh_token("x"), fail("Token refresh failed: 401 Unauthorized"));
  EXPECT_EQ(validate_token("x"), fail("Token validation failed: 401 Unauthorized"));
  // The third reply has status 200, so this failure comes from decoding the truncated body, not
  // from the status.
  EXPECT_EQ(validate_token("x"), fail("error decoding response body: invalid JSON at byte 10"));
  EXPECT_EQ(validate_token("line\nbreak"), fail("invalid HTTP header value for Authorization"));
  EXPECT_EQ(backend.requests().size(), 3u);

  // With an empty base no request can be built; only the mention of URL in the error text is
  // checked.
  setenv("VORN_API_URL_DEV", "", 1);
  auto bare = validate_token("x");
  ASSERT_FALSE(bare);
  EXPECT_NE(bare.error().find("URL"), std::string::npos) << bare.error();
}

}  // namespace
}  // namespace vorn
