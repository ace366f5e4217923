/*
 * Tests how sign-in links that carry a token or code are recognised, dropped from restart
 * arguments and erased from the process's own argument memory. The last test starts a second copy
 * of this test binary with a report path in its environment. Through .init_array, that copy runs
 * report_own_command_line before main: it erases its links, writes what /proc/self/cmdline shows
 * into the report file and exits. The parent then compares the file with the expected bytes.
 */
#include "platform/sign_in_links.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/temp_folder.h"

extern char** environ;

namespace vorn {
namespace {

constexpr const char* kReportVariable = "VORN_TEST_ARGV_REPORT";

// In the copy of this program that the last test starts: erases its own sign-in links as the app does
// and reports what /proc/self/cmdline then shows, before any test runs. glibc hands argv to the
// functions of .init_array.
void report_own_command_line(int argc, char** argv, char**) {
  const char* report = std::getenv(kReportVariable);
  // Without the variable the function returns at once, so an ordinary test run goes on into main
  // unchanged.
  if (!report) return;
  erase_sign_in_secret_links(argc, argv, "vorn");
  std::ifstream in("/proc/self/cmdline");
  std::ostringstream shown;
  shown << in.rdbuf();
  std::ofstream(report) << shown.str();
  // _Exit ends the copy without running any test or exit handler; status 0 is what the parent
  // checks.
  std::_Exit(0);
}
// In .init_array, the pointer is called at start with argc, argv and envp. The used attribute
// keeps the otherwise unreferenced variable from being dropped.
[[gnu::section(".init_array"), gnu::used]] void (*report_at_start)(int, char**, char**) = &report_own_command_line;

// The scheme is matched without regard to case. token and code count under the names shown,
// including a percent-encoded t. A token after # lies in the fragment, not the query, so it does
// not count. Another scheme, a scheme that only begins with vorn and a plain flag are not links.
TEST(SignInLinks, ALinkOfTheSchemeWithATokenOrCodeIsASecret) {
  const std::pair<const char*, bool> cases[] = {
      {"vorn://auth?token=abc", true},           {"VORN://auth?source=desktop&code=abc", true},
      {"vorn://auth?authToken=abc", true},       {"vorn://auth?access_token=abc&source=web", true},
      {"vorn://auth?auth_code=abc", true},       {"vorn://auth?%74oken=abc", true},
      {"vorn://auth?source=desktop", false},     {"vorn://auth", false},
      {"vorn://auth?source=x#token=abc", false}, {"https://example.com/?token=abc", false},
      {"vornx://auth?token=abc", false},         {"--automation", false},
  };
  for (const auto& [arg, secret] : cases) EXPECT_EQ(is_sign_in_secret_link(arg, "vorn"), secret) << arg;
}

// Order is kept, and only the links judged secret are dropped; the link with just a source stays.
TEST(SignInLinks, ARestartPassesOnEveryArgumentButTheSecretLinks) {
  std::vector<std::string> launch{"/usr/bin/vorn", "--automation", "vorn://auth?token=abc", "vorn://auth?source=x",
                                  "vorn://auth?code=abc"};
  EXPECT_EQ(without_sign_in_secret_links(launch, "vorn"),
            (std::vector<std::string>{"/usr/bin/vorn", "--automation", "vorn://auth?source=x"}));
}

// Spawns /proc/self/exe, which is this same test binary, with the report variable placed ahead of
// the current environment.
TEST(SignInLinks, TheProcessArgumentsNoLongerShowTheSecretOnceErased) {
  TempFolder dir;
  auto report = (dir.path() / "cmdline").string();
  std::vector<std::string> args{"/proc/self/exe", "--automation", "vorn://auth?token=s3cret-token&source=desktop",
                                "vorn://auth?source=desktop"};
  std::vector<std::string> env{std::string(kReportVariable) + "=" + report};
  for (char** entry = environ; *entry; ++entry) env.emplace_back(*entry);
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  for (auto& e : env) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

  std::ifstream in(report);
  std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(shown.find("s3cret-token"), std::string::npos) << shown;
  const std::string nul(1, '\0');
  // Erasing overwrites the link in place with NUL bytes of its full length instead of shortening
  // argv, so cmdline shows a run of that many NULs between the separators.
  const std::string erased(std::string_view("vorn://auth?token=s3cret-token&source=desktop").size(), '\0');
  EXPECT_EQ(shown, "/proc/self/exe" + nul + "--automation" + nul + erased + nul + "vorn://auth?source=desktop" + nul);
}

}  // namespace
}  // namespace vorn
