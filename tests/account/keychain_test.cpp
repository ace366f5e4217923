// Runs inside tests/rig/with-keyring: a real Secret Service (gnome-keyring) on a private bus.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "account/token_store.h"
#include "platform/linux/libsecret_keychain.h"

namespace vorn {
namespace {

// Runs a shell command and returns its standard output.
std::string shell(const std::string& command) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::array<char, 256> buffer{};
  while (pipe && fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
  return out;
}

// Looks up the item by the same attributes the keychain uses, showing what another Secret Service
// client sees.
const std::string kLookup = "secret-tool lookup service vorn-app account session-token";

struct KeychainTest : testing::Test {
  std::shared_ptr<Keychain> keychain = make_libsecret_keychain();
  AccountState account{*keychain};

  // Each test starts with no item and with the dev override unset, so get_auth_state reads the
  // store.
  void SetUp() override {
    unsetenv("VORN_DEV_AUTH_TOKEN");
    ASSERT_TRUE(keychain->delete_token());
  }
};

TEST_F(KeychainTest, WritesOneItemThatOtherClientsFind) {
  ASSERT_TRUE(keychain->write_token("first"));
  // A second write replaces the item rather than adding one, as the single search section shows,
  // and non-ASCII text comes back intact.
  ASSERT_TRUE(keychain->write_token("sécond"));
  EXPECT_EQ(keychain->read_token(), "sécond");
  EXPECT_EQ(shell(kLookup), "sécond");
  auto listing = shell("secret-tool search --all service vorn-app account session-token 2>&1");
  EXPECT_EQ(std::ranges::count(listing, '['), 1) << listing;  // one item section

  // Reading a deleted item fails with kKeychainItemNotFound, while deleting it again still
  // succeeds.
  ASSERT_TRUE(keychain->delete_token());
  EXPECT_EQ(keychain->read_token(), fail(kKeychainItemNotFound));
  EXPECT_TRUE(keychain->delete_token());
}

TEST_F(KeychainTest, CommandsReadAndWriteTheRealItem) {
  // An empty token is stored as an empty secret.
  ASSERT_TRUE(save_token(account, ""));
  EXPECT_EQ(shell(kLookup), "");
  ASSERT_TRUE(delete_keychain_token(account));
  EXPECT_EQ(get_auth_state(account), (Json{{"isAuthenticated", false}, {"token", nullptr}}));

  shell("printf 'from-elsewhere' | secret-tool store --label=t service vorn-app account session-token");
  // With nothing cached, each call reads the store anew, so items stored or cleared by another
  // client show up at once.
  EXPECT_EQ(get_auth_state(account), (Json{{"isAuthenticated", true}, {"token", "from-elsewhere"}}));
  shell("secret-tool clear service vorn-app account session-token");
  EXPECT_EQ(get_auth_state(account), (Json{{"isAuthenticated", false}, {"token", nullptr}}));

  // A secret that is not valid UTF-8 comes back raw from read_token, but get_auth_state reports it
  // as signed out.
  shell("printf 'ab\\377' | secret-tool store --label=t service vorn-app account session-token");
  EXPECT_EQ(keychain->read_token(), std::string("ab\xff"));
  EXPECT_EQ(get_auth_state(account), (Json{{"isAuthenticated", false}, {"token", nullptr}}));
}

}  // namespace
}  // namespace vorn
