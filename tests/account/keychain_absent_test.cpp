// Runs with a session bus address where nothing listens: no Secret Service is reachable.
#include <gtest/gtest.h>

#include <filesystem>

#include "account/sign_in_flow.h"
#include "account/token_store.h"
#include "fakes/recording_opener.h"
#include "platform/linux/libsecret_keychain.h"

namespace vorn {
namespace {

// HOME and the XDG data and config directories point at an empty scratch directory; the final
// emptiness check proves no file was written there as a fallback.
TEST(KeychainAbsent, TheTokenStaysInMemoryAndNothingIsWrittenToDisk) {
  auto scratch = std::filesystem::temp_directory_path() / ("vorn-nokeyring-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  setenv("HOME", scratch.c_str(), 1);
  setenv("XDG_DATA_HOME", (scratch / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
  // The dev override is unset so each lookup really goes to the store.
  unsetenv("VORN_DEV_AUTH_TOKEN");

  auto keychain = make_libsecret_keychain();
  AccountState account{*keychain};

  // With no Secret Service answering the save fails, yet the token is kept in memory and reported
  // as signed in.
  auto saved = save_token(account, "in-memory-only");
  ASSERT_FALSE(saved);
  EXPECT_FALSE(saved.error().empty());
  EXPECT_EQ(get_auth_state(account), (Json{{"isAuthenticated", true}, {"token", "in-memory-only"}}));

  // The delete fails with the French prefix, and the in-memory token survives it.
  auto cleared = delete_keychain_token(account);
  ASSERT_FALSE(cleared);
  EXPECT_EQ(cleared.error().rfind("Impossible d'effacer le token du trousseau: ", 0), 0u) << cleared.error();
  EXPECT_EQ(get_auth_state(account)["token"], "in-memory-only");

  EXPECT_TRUE(std::filesystem::is_empty(scratch));
  std::filesystem::remove_all(scratch);
}

TEST(KeychainAbsent, TheLookupSaysWhyThereIsNoToken) {
  unsetenv("VORN_DEV_AUTH_TOKEN");
  auto keychain = make_libsecret_keychain();
  AccountState account{*keychain};
  // With nothing cached, the failed read is reported as keychainError beside the signed-out state;
  // a second call returns the same state.
  auto state = get_auth_state(account);
  EXPECT_EQ(state["isAuthenticated"], false);
  EXPECT_EQ(state["token"], nullptr);
  ASSERT_TRUE(state.contains("keychainError")) << state.dump();
  EXPECT_FALSE(state["keychainError"].get<std::string>().empty());
  EXPECT_EQ(get_auth_state(account), state);
}

}  // namespace
}  // namespace vorn
