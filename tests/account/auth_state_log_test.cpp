// The sign-in window asks for the auth state every second: an empty keychain is the normal signed-out
// state and is logged once per change, while a keychain that fails is warned about at every read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "account/token_store.h"
#include "account_fixture.h"
#include "core/log.h"

namespace vorn {
namespace {

std::size_t count_of(const std::string& text, const std::string& line) {
  std::size_t count = 0;
  for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  return count;
}

TEST_F(AccountTest, AnEmptyKeychainIsLoggedOncePerChangeAndRealErrorsEveryTime) {
  auto log_file = std::filesystem::temp_directory_path() / ("vorn-auth-log-" + std::to_string(getpid())) / "vorn.log";
  ASSERT_TRUE(log::init(log_file));
  auto poll = [&](int times) {
    for (int i = 0; i < times; ++i) (void)get_auth_state(account());
  };

  for (int change = 0; change < 2; ++change) {
    keychain->item = "t";
    poll(1);  // a token read, then gone: the absence is a change
    keychain->item.reset();
    poll(4);
  }
  keychain->read_error = "Cannot autolaunch D-Bus without X11 $DISPLAY";
  for (int i = 0; i < 2; ++i) {
    account().keychain_reach.retry();  // the user acted: the store is asked again
    poll(1);
  }

  std::ifstream in(log_file);
  std::stringstream text;
  text << in.rdbuf();
  std::filesystem::remove_all(log_file.parent_path());
  EXPECT_EQ(
      count_of(text.str(), "[app_lib][INFO] Aucun token dans le trousseau: " + std::string(kKeychainItemNotFound)), 2u)
      << text.str();
  EXPECT_EQ(count_of(text.str(), "could not be found in the keychain"), 2u) << text.str();
  EXPECT_EQ(
      count_of(text.str(),
               "[app_lib][WARN] Lecture du token depuis le trousseau échouée: Cannot autolaunch D-Bus without X11"),
      2u)
      << text.str();
}

}  // namespace
}  // namespace vorn
