#include "platform/linux/process_restart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lib/temp_folder.h"

extern char** environ;

namespace vorn {
namespace {
namespace fs = std::filesystem;

constexpr const char* kReportVariable = "VORN_TEST_RESTART_REPORT";

// The children of this process, zombies included, as "pid state" lines.
std::string children_of_this_process() {
  std::string found;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    // Only the process folders: /proc/net/stat, for one, is a folder that cannot be read as a file.
    auto name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (fields >> state >> parent && parent == ::getpid()) found += name + " " + state + "\n";
  }
  return found;
}

// The restarted image: reports what it inherited, before any test runs, and ends.
[[maybe_unused]] const bool kReportedRestart = [] {
  const char* report = std::getenv(kReportVariable);
  if (!report) return false;
  std::ostringstream fds;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) fds << entry.path().filename().string() << " ";
  std::ofstream(report) << "fds " << fds.str() << "\nchildren\n" << children_of_this_process();
  std::_Exit(0);
}();

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(ProcessRestart, TheNewImageHasNoChildAndNoDescriptorOfTheOld) {
  TempFolder dir;
  fs::path report = dir.path() / "report";
  pid_t restarting = ::fork();
  ASSERT_GE(restarting, 0);
  if (restarting == 0) {
    // A descriptor without close-on-exec, a helper that still runs and one that has ended unreaped.
    int opened = ::open("/dev/null", O_RDONLY);
    ::dup2(opened, 50);
    pid_t running = 0, ended = 0;
    char sleep_path[] = "/bin/sleep", forever[] = "1000", zero[] = "0";
    char* running_args[] = {sleep_path, forever, nullptr};
    char* ended_args[] = {sleep_path, zero, nullptr};
    if (::posix_spawn(&running, sleep_path, nullptr, nullptr, running_args, environ) != 0) std::_Exit(2);
    if (::posix_spawn(&ended, sleep_path, nullptr, nullptr, ended_args, environ) != 0) std::_Exit(2);
    ::setenv(kReportVariable, report.c_str(), 1);
    (void)gtk::restart_process({"process_restart_tests"});
    std::_Exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(restarting, &status, 0), restarting);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  // 0, 1, 2 and the one the listing itself opens.
  EXPECT_EQ(read_text(report), "fds 0 1 2 3 \nchildren\n");
}

}  // namespace
}  // namespace vorn
