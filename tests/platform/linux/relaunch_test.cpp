#include "platform/linux/relaunch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "lib/temp_folder.h"

namespace vorn {
namespace {
namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Polls for a file that another process writes last, by rename.
bool wait_for_file(const fs::path& path) {
  for (int i = 0; i < 6000; ++i) {
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(Relaunch, StartsTheNewExecutableDetachedWithNoArgumentOrDescriptorOfOurs) {
  TempFolder dir;
  fs::path report = dir.path() / "report";
  fs::path program = dir.path() / "new-vorn";
  std::ofstream(program) << "#!/bin/sh\nexec > " << report.string() << ".tmp\n"
                         << "echo \"args=$#\"; echo \"replaces=$VORN_REPLACES_PID\"; ls /proc/self/fd\n"
                         << "mv " << report.string() << ".tmp " << report.string() << "\n";
  fs::permissions(program, fs::perms::owner_all);
  // No close-on-exec, and above the numbers the new program opens itself: exactly what must not leak.
  int opened = ::open("/dev/null", O_RDONLY);
  int inheritable = ::dup2(opened, 50);
  ::close(opened);
  ASSERT_EQ(inheritable, 50);
  bool quit = false;
  Relaunch relaunch([&] { quit = true; });
  ASSERT_TRUE(relaunch.restart(program));
  EXPECT_TRUE(quit);
  ASSERT_TRUE(wait_for_file(report));
  ::close(inheritable);

  std::istringstream lines(read_text(report));
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "args=0");
  std::getline(lines, line);
  EXPECT_EQ(line, "replaces=" + std::to_string(::getpid()));
  std::vector<int> fds;
  while (std::getline(lines, line)) fds.push_back(std::stoi(line));
  // 0, 1, 2 and the one `ls` opens to read the folder.
  EXPECT_EQ(fds, (std::vector<int>{0, 1, 2, 3}));
  // The new process is nobody's child here: nothing is left for us to reap.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST(Relaunch, AnExecutableThatCannotStartIsReportedAndNothingQuits) {
  bool quit = false;
  Relaunch relaunch([&] { quit = true; });
  auto restarted = relaunch.restart("/nonexistent/vorn");
  ASSERT_FALSE(restarted);
  EXPECT_EQ(restarted.error(), "cannot restart /nonexistent/vorn: No such file or directory");
  EXPECT_FALSE(quit);
}

TEST(Relaunch, TheNewProcessWaitsForTheOneItReplaces) {
  int gate[2];
  ASSERT_EQ(::pipe2(gate, O_CLOEXEC), 0);
  pid_t replaced = ::fork();
  if (replaced == 0) {
    char byte;
    ::close(gate[1]);
    [[maybe_unused]] auto r = ::read(gate[0], &byte, 1);
    ::_exit(0);
  }
  ::close(gate[0]);
  ::setenv(kReplacedProcessEnv, std::to_string(replaced).c_str(), 1);
  std::thread ending([&] { ::close(gate[1]); });  // the replaced process ends now
  wait_for_replaced_process();
  // It has ended by the time the wait returns (reaped here without waiting).
  EXPECT_EQ(::waitpid(replaced, nullptr, WNOHANG), replaced);
  EXPECT_EQ(std::getenv(kReplacedProcessEnv), nullptr);
  ending.join();
}

}  // namespace
}  // namespace vorn
