/*
 * Tests the account commands through the dispatcher, with a fake keychain whose item, read, write
 * and delete errors and read counter the tests set directly. get_auth_state takes the dev override
 * first, then the in-memory cache, then a fresh keychain read. save_token and clear_token keep
 * cache and keychain in step, each with its own failure rule. An unreachable store is remembered
 * and not asked again until sign_in or clear_token. The remaining tests cover argument checking,
 * sign-in and sign-out through commands, and the async validate and refresh commands.
 */
#include "account/token_store.h"

#include <gtest/gtest.h>

#include "account/sign_in_flow.h"
#include "account/sign_out.h"
#include "account_fixture.h"

namespace vorn {
namespace {

// Builds the state get_auth_state returns when there is no keychain error; a missing token becomes
// JSON null.
Json auth_state(bool authenticated, std::optional<std::string> token) {
  return Json{{"isAuthenticated", authenticated}, {"token", token ? Json(*token) : Json(nullptr)}};
}

struct TokenStoreTest : AccountTest {
  void SetUp() override {
    AccountTest::SetUp();
    // Registers the commands with the fixture's account, opener and sign-out scope, so call
    // reaches them by name.
    register_account_commands(dispatcher, {account(), *opener, sign_out_scope()});
  }
};

TEST_F(TokenStoreTest, LookupOrderIsDevOverrideThenCacheThenKeychain) {
  keychain->item = "from-keychain";
  EXPECT_EQ(call("get_auth_state"), auth_state(true, "from-keychain"));
  ASSERT_TRUE(call("save_token", {{"token", "saved"}}));
  // Once saved, the cached token hides later keychain changes. An empty dev override counts as
  // unset.
  keychain->item = "changed-elsewhere";
  EXPECT_EQ(call("get_auth_state"), auth_state(true, "saved"));
  setenv("VORN_DEV_AUTH_TOKEN", "dev", 1);
  EXPECT_EQ(call("get_auth_state"), auth_state(true, "dev"));
  setenv("VORN_DEV_AUTH_TOKEN", "", 1);
  EXPECT_EQ(call("get_auth_state"), auth_state(true, "saved"));
  unsetenv("VORN_DEV_AUTH_TOKEN");
}

TEST_F(TokenStoreTest, AKeychainTokenIsReadAnewEachTime) {
  keychain->item = "k1";
  EXPECT_EQ(call("get_auth_state"), auth_state(true, "k1"));
  keychain->item.reset();
  EXPECT_EQ(call("get_auth_state"), auth_state(false, std::nullopt));
  // A non-UTF-8 item reads as signed out, while an empty string is a real token and signs in.
  keychain->item = std::string("ab\xff", 3);
  EXPECT_EQ(call("get_auth_state"), auth_state(false, std::nullopt));
  keychain->item = "";
  EXPECT_EQ(call("get_auth_state"), auth_state(true, ""));
}

TEST_F(TokenStoreTest, AnUnreachableStoreIsAskedOnceAndReportedUntilTheUserActs) {
  const std::string no_service = "The name org.freedesktop.secrets was not provided by any .service files";
  Json unreachable = {{"isAuthenticated", false}, {"token", nullptr}, {"keychainError", no_service}};
  // The same cycle runs twice, once with sign_in and once with clear_token as the user action that
  // resets the remembered failure.
  for (const char* act : {"sign_in", "clear_token"}) {
    keychain->read_error = no_service;
    int reads = keychain->reads;
    EXPECT_EQ(call("get_auth_state"), unreachable) << act;
    keychain->read_error.reset();
    keychain->item = "back";
    // While the failure is remembered the restored item is not read, so the counter grows only for
    // the first lookup.
    EXPECT_EQ(call("get_auth_state"), unreachable) << act;
    EXPECT_EQ(keychain->reads, reads + 1) << act;

    ASSERT_TRUE(call(act)) << act;
    // The item is set again because clear_token deletes it.
    keychain->item = "back";
    EXPECT_EQ(call("get_auth_state"), auth_state(true, "back")) << act;
    EXPECT_EQ(keychain->reads, reads + 2) << act;
  }
}

TEST_F(TokenStoreTest, SaveKeepsTheTokenInMemoryWhenTheKeychainFails) {
  keychain->write_error = "Cannot autolaunch D-Bus without X11 $DISPLAY";
  // The command fails with the keychain's text, but the token is cached anyway and signs the user
  // in.
  EXPECT_EQ(call("save_token", {{"token", "t"}}), fail("Cannot autolaunch D-Bus without X11 $DISPLAY"));
  EXPECT_EQ(cached(), "t");
  EXPECT_EQ(call("get_auth_state"), auth_state(true, "t"));
}

TEST_F(TokenStoreTest, ClearEmptiesBothPlacesOrFailsLeavingTheCache) {
  ASSERT_TRUE(call("save_token", {{"token", "t"}}));
  keychain->delete_error = "No such interface";
  // A failed delete keeps the cache. Once deleting works, a repeated clear with nothing stored
  // still returns null.
  EXPECT_EQ(call("clear_token"), fail("Impossible d'effacer le token du trousseau: No such interface"));
  EXPECT_EQ(cached(), "t");
  keychain->delete_error.reset();
  EXPECT_EQ(call("clear_token"), Json(nullptr));
  EXPECT_EQ(call("clear_token"), Json(nullptr));
  EXPECT_EQ(cached(), std::nullopt);
  EXPECT_EQ(keychain->item, std::nullopt);
}

TEST_F(TokenStoreTest, APoisonedCacheIsSkippedAndNeverFailsTheCommands) {
  keychain->item = "k";
  auto& cache = account().token_cache;
  // Throwing inside with leaves the cache poisoned. Later commands skip it and go to the keychain,
  // which is why save lands there.
  EXPECT_THROW((void)cache.with([](auto&) -> int { throw std::runtime_error("boom"); }), std::runtime_error);
  EXPECT_EQ(call("get_auth_state"), auth_state(true, "k"));
  EXPECT_EQ(call("save_token", {{"token", "t"}}), Json(nullptr));
  EXPECT_EQ(keychain->item, "t");
  EXPECT_EQ(call("clear_token"), Json(nullptr));
}

TEST_F(TokenStoreTest, ArgumentsAreCheckedBeforeTheBody) {
  // Missing or mistyped arguments fail with the dispatcher's text before the command body runs, so
  // no request reaches the backend.
  EXPECT_EQ(call("save_token"), fail("invalid args `token` for command `save_token`: command save_token missing "
                                     "required key token"));
  EXPECT_EQ(call("refresh_token", {{"token", 5}}),
            fail("invalid args `token` for command `refresh_token`: invalid type: integer `5`, expected a string"));
  EXPECT_TRUE(backend.requests().empty());
}

TEST_F(TokenStoreTest, SignInAndOutThroughTheCommands) {
  // A failed browser launch returns the opener's text and leaves no sign-in pending, so the link
  // that follows is ignored.
  opener->error = "Failed to execute child process “xdg-open” (No such file or directory)";
  EXPECT_EQ(call("sign_in"), fail(*opener->error));
  links->deliver({"vorn://auth?token=t"});
  EXPECT_EQ(cached(), std::nullopt);  // a failed sign-in leaves nothing pending

  opener->error.reset();
  // sign_in answers with the URL it opened.
  EXPECT_EQ(call("sign_in"), Json(backend.url() + "/signin?redirect=electron"));
  links->deliver({"vorn://auth?token=t"});
  EXPECT_EQ(cached(), "t");
  events.clear();
  EXPECT_EQ(call("sign_out"), Json(nullptr));
  EXPECT_EQ(call("sign_out"), Json(nullptr));
  // Two sign-outs send two events, each with no payload, and end signed out.
  EXPECT_EQ(events.names(), (std::vector<std::string>{kSignedOut, kSignedOut}));
  EXPECT_EQ(events.events().at(0).payload, std::nullopt);
  EXPECT_EQ(call("get_auth_state"), auth_state(false, std::nullopt));
}

TEST_F(TokenStoreTest, SignOutFailsWithTheKeychainErrorAndSendsNoEvent) {
  ASSERT_TRUE(call("save_token", {{"token", "t"}}));
  keychain->delete_error = "locked";
  events.clear();
  // The keychain error stops sign-out before its event.
  EXPECT_EQ(call("sign_out"), fail("Impossible d'effacer le token du trousseau: locked"));
  EXPECT_TRUE(events.events().empty());
}

TEST_F(TokenStoreTest, ValidationRunsAsAnAsyncCommand) {
  // Both run as async commands against the test backend; refresh returns the new token as a JSON
  // string.
  backend.enqueue(test::Reply::json(R"({"user":{"email":"a@b.c"}})"));
  EXPECT_EQ(call("validate_token", {{"token", "t"}}), (Json{{"email", "a@b.c"}}));
  backend.enqueue(test::Reply::json(R"({"session":{"token":"n"}})"));
  EXPECT_EQ(call("refresh_token", {{"token", "t"}}), Json("n"));
}

}  // namespace
}  // namespace vorn
