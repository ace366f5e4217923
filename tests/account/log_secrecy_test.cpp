// Every path of the sign-in flow that logs, driven with one recognisable secret: it must never
// reach a log line, on standard output or in the log file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "account/backend_auth.h"
#include "account/sign_in_flow.h"
#include "account/sign_out.h"
#include "account/token_store.h"
#include "account_fixture.h"
#include "core/log.h"

namespace vorn {
namespace {

using test::Reply;

// One recognisable value is used as token, code, source, key and body text, so a single search of
// the output proves it never leaked.
const std::string kSecret = "S3NT1NEL-secret-9d2f";

// Reads in binary mode so the search sees the bytes exactly as written.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(AccountTest, SecretsNeverReachTheLog) {
  auto log_file = std::filesystem::temp_directory_path() / ("vorn-log-" + std::to_string(getpid())) / "vorn.log";
  ASSERT_TRUE(log::init(log_file));
  // Standard output is captured too, so console log lines are searched as well as the file.
  testing::internal::CaptureStdout();

  ASSERT_TRUE(sign_in(account(), *opener));
  links->deliver({"vorn://auth?token=" + kSecret});  // success
  ASSERT_TRUE(keychain->wait_for_item(kSecret));     // the token is stored on the pool
  // After success nothing is pending. The next batch covers a bare-key link, a string that is not
  // a URL, and a host containing a space.
  links->deliver({"vorn://auth?token=" + kSecret});  // no sign-in pending any more
  links->deliver({"vorn://auth?" + kSecret + "&x=" + kSecret, "vorn auth " + kSecret, "vorn://au th?token=" + kSecret});

  // This sign-in stores into a failing keychain; waiting for two writes makes sure this second
  // write was attempted.
  keychain->write_error = "keychain locked";
  ASSERT_TRUE(sign_in(account(), *opener));
  links->deliver({"vorn://auth?token=" + kSecret});
  ASSERT_TRUE(keychain->wait_for_writes(2));
  keychain->write_error.reset();

  // The three exchange replies are a success carrying the secret as token, a body that starts with
  // the secret and fails to decode, and a refused status whose body carries it.
  for (auto reply : {Reply::json("{\"token\":\"" + kSecret + "\"}"), Reply::json(kSecret + "{", 200),
                     Reply::json("{\"token\":\"" + kSecret + "\"}", 401)}) {
    backend.enqueue(reply);
    events.clear();
    ASSERT_TRUE(sign_in(account(), *opener));
    links->deliver({"vorn://auth?code=" + kSecret + "&source=" + kSecret});
    ASSERT_TRUE(wait_for_events(1));
  }
  ASSERT_TRUE(sign_out(app, sign_out_scope()));

  // An invalid trailing byte makes the read fail and log its error. The expected line names only
  // the bad byte's position, 20, which is the secret's length.
  keychain->item = kSecret + "\xff";
  EXPECT_EQ(get_auth_state(account())["token"], nullptr);
  backend.enqueue(Reply::json("{\"oops\":\"" + kSecret, 200));
  // The secret is sent as a token twice: once against a body that fails to decode, and once with a
  // newline that fails header building.
  EXPECT_FALSE(validate_token(kSecret));
  EXPECT_FALSE(validate_token(kSecret + "\n"));

  // The failed write is logged by the pool task that tried it, after the keychain answered.
  const std::string locked_line = "[app_lib][ERROR] Échec de l'écriture du token dans le trousseau: keychain locked";
  // Polls for up to 30 seconds for the pool's write-failure line before reading the capture, so
  // the file is complete when searched.
  for (auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
       read_file(log_file).find(locked_line) == std::string::npos && std::chrono::steady_clock::now() < give_up;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::string console = testing::internal::GetCapturedStdout();
  std::string file = read_file(log_file);
  std::filesystem::remove_all(log_file.parent_path());

  EXPECT_NE(file.find("[app_lib][INFO] Deep link reçu: vorn://auth clés [token]"), std::string::npos) << file;
  EXPECT_NE(file.find(locked_line), std::string::npos);
  EXPECT_NE(file.find("[app_lib][WARN] Code exchange failed: Code exchange failed: 401 Unauthorized"),
            std::string::npos);
  EXPECT_NE(file.find("[app_lib][WARN] Lecture du token depuis le trousseau échouée: invalid utf-8 sequence of 1 "
                      "bytes from index 20"),
            std::string::npos);
  // The expected lines show that each path did log; the secret must appear in neither the file nor
  // the console.
  EXPECT_EQ(file.find(kSecret), std::string::npos) << file;
  EXPECT_EQ(console.find(kSecret), std::string::npos) << console;
}

}  // namespace
}  // namespace vorn
