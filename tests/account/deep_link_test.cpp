/*
 * Tests the deep-link parsing helpers and the token branch of sign-in. parse_query form-decodes
 * the query, find_query_value picks a non-empty value, and describe_for_log reduces a link to
 * scheme, host and recognised key names. The fixture tests start a pending sign-in, deliver links
 * through the fake link source, and compare recorded events, cached token and keychain item. Token
 * links never reach the backend, and the first accepted link consumes the pending sign-in.
 * PendingSignIn is tested on its own for expiry, cancellation and fresh generations.
 */
#include <gtest/gtest.h>

#include "account/deep_link_url.h"
#include "account/sign_in_flow.h"
#include "account/sign_out.h"
#include "account_fixture.h"

namespace vorn {
namespace {

using test::Reply;

TEST(DeepLinkUrl, QueryPairsAreFormDecodedInUrlOrder) {
  // Empty segments are dropped and a key without = gets an empty value. Plus signs and percent
  // escapes are decoded in keys and values alike. An invalid byte becomes U+FFFD while a malformed
  // escape stays literal, and an empty key is kept.
  auto pairs = parse_query("a=1&&b&c=x%20y+z%2B&%74oken=%E2%82%AC&bad=%FF%zz&=v");
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(pairs, (Pairs{{"a", "1"}, {"b", ""}, {"c", "x y z+"}, {"token", "€"}, {"bad", "\uFFFD%zz"}, {"", "v"}}));
  // The pairs are walked in URL order and the first one whose key is among the given keys is
  // returned, so c, which precedes token in the URL, wins. An empty value counts as absent, so b
  // yields nothing.
  EXPECT_EQ(find_query_value(pairs, {"zzz", "token", "c"}), "x y z+");
  EXPECT_EQ(find_query_value(pairs, {"b"}), std::nullopt);
}

TEST(DeepLinkUrl, LogDescriptionsShowOnlySchemeHostAndKnownKeys) {
  // Values, the fragment and unknown keys never appear. Only scheme and host are kept, the
  // recognised keys token and code are named, and the rest are counted: here x and the bare
  // SECRET3 make 2.
  EXPECT_EQ(describe_for_log("vorn://auth?token=SECRET1&x=SECRET2&SECRET3&code=SECRET4#SECRET5"),
            "vorn://auth clés [token, code] et 2 autre(s)");
  // A string that does not parse as a URL is described only by its length: 22 bytes here.
  EXPECT_EQ(describe_for_log("vorn auth token SECRET"), "<22 octets illisibles>");
}

// A case with neither token nor error expects no event at all: the link is ignored.
struct LinkCase {
  std::string url;
  std::optional<std::string> token;  // the token kept, when the link signs in
  std::optional<std::string> error;  // the "auth:callback-error" reason, when it fails
};

struct DeepLinkTest : AccountTest {
  void SetUp() override {
    AccountTest::SetUp();
    ASSERT_TRUE(sign_in(account(), *opener));
  }
};

// The fixture's sign-in opens the backend's sign-in page once and subscribes to links once.
TEST_F(DeepLinkTest, SignInOpensTheBrowserAtTheSignInPage) {
  EXPECT_EQ(opener->opened, std::vector<std::string>{backend.url() + "/signin?redirect=electron"});
  EXPECT_EQ(links->subscribers(), 1u);
}

TEST_F(DeepLinkTest, TokenLinks) {
  // The scheme matches without regard to case, but the host must be exactly auth. A trailing slash
  // and a fragment are ignored, and a token wins over a code in the same link. Empty token and
  // code count as missing. Another scheme, another host or no // produces no event.
  const LinkCase cases[] = {
      {"vorn://auth?token=abc", "abc"},
      {"vorn://auth?access_token=A&token=B", "A"},
      {"vorn://auth?token=&session_token=S", "S"},
      {"vorn://auth?authToken=a%20b+c%2B", "a b c+"},
      {"vorn://auth/?x=1&token=%FFz#token=fragment", "\uFFFDz"},
      {"VORN://auth?token=t&code=c", "t"},
      {"vorn://auth?foo=1", std::nullopt, "Token ou code manquant dans l'URL"},
      {"vorn://auth?token=&code=", std::nullopt, "Token ou code manquant dans l'URL"},
      {"vorn://AUTH?token=x"},
      {"vornx://auth?token=x"},
      {"https://auth?token=x"},
      {"vorn:auth?token=x"},
      {"not a url"},
  };
  for (const auto& c : cases) {
    events.clear();
    ASSERT_TRUE(sign_out(app, sign_out_scope()));
    // This clear drops the sign-out event, so only the link's own events are compared.
    events.clear();
    ASSERT_TRUE(sign_in(account(), *opener));
    links->deliver({c.url});
    std::vector<RecordedEvent> expected;
    if (c.token) expected.push_back({std::nullopt, kCallbackSuccess, Json{{"token", *c.token}}});
    if (c.error) expected.push_back({std::nullopt, kCallbackError, Json(*c.error)});
    auto got = events.events();
    ASSERT_EQ(got.size(), expected.size()) << c.url;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].name, expected[i].name) << c.url;
      EXPECT_EQ(got[i].payload, expected[i].payload) << c.url;
    }
    EXPECT_EQ(cached(), c.token) << c.url;
    // The keychain write happens on the pool, so the item is waited for rather than read at once.
    EXPECT_TRUE(keychain->wait_for_item(c.token)) << c.url;
  }
  // No case reached the backend: token links and missing-token failures never start an exchange.
  EXPECT_TRUE(backend.requests().empty());
}

TEST_F(DeepLinkTest, ALinkIsActedOnOnlyOncePerSignIn) {
  // The second link in the same batch already finds the sign-in consumed, so it and every later
  // link fail, while the first token stays.
  links->deliver({"vorn://auth?token=first", "vorn://auth?token=second"});
  links->deliver({"vorn://auth?token=third"});
  EXPECT_EQ(events.names(), (std::vector<std::string>{kCallbackSuccess, kCallbackError, kCallbackError}));
  EXPECT_EQ(cached(), "first");
  EXPECT_TRUE(keychain->wait_for_item("first"));
}

TEST_F(DeepLinkTest, ALinkWithoutAPendingSignInChangesNothing) {
  ASSERT_TRUE(sign_out(app, sign_out_scope()));
  events.clear();
  // With nothing pending, both a token link and a code link get an error event, nothing is stored
  // and no exchange starts.
  links->deliver({"vorn://auth?token=forged", "vorn://auth?code=forged"});
  EXPECT_EQ(events.names(), (std::vector<std::string>{kCallbackError, kCallbackError}));
  EXPECT_EQ(cached(), std::nullopt);
  EXPECT_EQ(keychain->item, std::nullopt);
  EXPECT_TRUE(backend.requests().empty());
}

TEST_F(DeepLinkTest, ALinkMissingItsTokenLeavesTheSignInPending) {
  // A link rejected for a missing token does not consume the pending sign-in, so the next link
  // still succeeds.
  links->deliver({"vorn://auth?foo=1", "vorn://auth?token=late"});
  EXPECT_EQ(events.names(), (std::vector<std::string>{kCallbackError, kCallbackSuccess}));
  EXPECT_EQ(cached(), "late");
}

TEST_F(DeepLinkTest, AKeychainFailureStillKeepsTheTokenInMemoryAndSucceeds) {
  // The write failure does not reach the window: the success event still goes out and the token
  // stays cached.
  keychain->write_error = "Cannot create an item in a locked collection";
  links->deliver({"vorn://auth?token=abc"});
  EXPECT_EQ(events.names(), std::vector<std::string>{kCallbackSuccess});
  EXPECT_EQ(cached(), "abc");
}

// take fails before any start and one second past kLifetime, but succeeds exactly at kLifetime. A
// taken generation stays current until cancel, and a later start yields a different generation.
TEST(PendingSignIn, ExpiresAndIsRetiredBySignOut) {
  PendingSignIn pending;
  auto t0 = PendingSignIn::Clock::now();
  EXPECT_EQ(pending.take(t0), std::nullopt);
  pending.start(t0);
  EXPECT_EQ(pending.take(t0 + PendingSignIn::kLifetime + std::chrono::seconds(1)), std::nullopt);
  pending.start(t0);
  auto generation = pending.take(t0 + PendingSignIn::kLifetime);
  ASSERT_TRUE(generation);
  EXPECT_TRUE(pending.is_current(*generation));
  pending.cancel();
  EXPECT_FALSE(pending.is_current(*generation));
  pending.start(t0);
  EXPECT_NE(pending.take(t0), generation);
}

}  // namespace
}  // namespace vorn
