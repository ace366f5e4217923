// Runs inside tests/rig/with-keyring: the real Secret Service, stopped while the app asks it.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>

#include "account/token_store.h"
#include "account_fixture.h"
#include "platform/linux/libsecret_keychain.h"

namespace vorn {
namespace {

// Stops the keyring daemon of tests/rig/with-keyring: calls to it wait until it goes on again.
struct StoppedKeyring {
  pid_t pid = static_cast<pid_t>(std::atoi(std::getenv("VORN_TEST_KEYRING_PID")));
  StoppedKeyring() { kill(pid, SIGSTOP); }
  ~StoppedKeyring() { kill(pid, SIGCONT); }
};

struct KeychainStuckTest : testing::Test, TestApp {
  KeychainStuckTest() : TestApp(1, 2) {}
  std::shared_ptr<Keychain> keychain = make_libsecret_keychain();
  RecordingOpener opener;
  RecordingWindows windows;
  RecordingSignOutEffects effects;
  test::TestBackend backend;

  void SetUp() override {
    ASSERT_TRUE(std::getenv("VORN_TEST_KEYRING_PID")) << "run under tests/rig/with-keyring";
    setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
    unsetenv("VORN_DEV_AUTH_TOKEN");
    state.account = std::make_unique<AccountState>(*keychain);
    register_account_commands(dispatcher, {*state.account, opener, {*state.account, windows, effects}});
  }
  void TearDown() override { runtime.shutdown(); }
};

TEST_F(KeychainStuckTest, OtherCommandsAnswerWhileTheStoreDoesNot) {
  ASSERT_TRUE(keychain->write_token("kept"));
  backend.enqueue(test::Reply::json(R"({"user":{"email":"a@b.c"}})"));
  std::future<Result<Json>> lookup, joined;
  {
    StoppedKeyring stopped;
    lookup = start("get_auth_state");
    joined = start("get_auth_state");  // shares the lookup under way: no second pool thread held
    EXPECT_EQ(call("sign_in"), Json(backend.url() + "/signin?redirect=electron"));
    EXPECT_EQ(call("validate_token", {{"token", "t"}}), (Json{{"email", "a@b.c"}}));
    EXPECT_EQ(lookup.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  }
  Json kept = {{"isAuthenticated", true}, {"token", "kept"}};
  EXPECT_EQ(lookup.get(), kept);
  EXPECT_EQ(joined.get(), kept);
  ASSERT_TRUE(keychain->delete_token());
}

}  // namespace
}  // namespace vorn
