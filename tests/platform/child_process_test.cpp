#include "platform/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <future>
#include <string>

#include "lib/temp_folder.h"

namespace vorn {
namespace {

std::string read_to_end(const UniqueFd& fd) {
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd.get(), buffer, sizeof buffer)) != 0;)
    if (n > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  return out;
}

TEST(ChildProcess, PipesEachStreamAndLendsNoOtherDescriptor) {
  // No close-on-exec: exactly what must not reach the child.
  int opened = ::open("/dev/null", O_RDONLY);
  ASSERT_EQ(::dup2(opened, 50), 50);
  ::close(opened);
  auto child = spawn_child({.program = "/bin/sh",
                            .args = {"-c", "read line; echo \"got $line\"; echo oops >&2; ls /proc/self/fd; exit 3"},
                            .input = ChildStream::pipe(),
                            .output = ChildStream::pipe(),
                            .error = ChildStream::pipe()});
  ::close(50);
  ASSERT_TRUE(child) << child.error();
  ASSERT_TRUE(child->process);
  ASSERT_EQ(::write(child->input.get(), "hello\n", 6), 6);
  ASSERT_TRUE(child->input.close());
  // 0, 1, 2 and the one `ls` opens to read the folder.
  EXPECT_EQ(read_to_end(child->output), "got hello\n0\n1\n2\n3\n");
  EXPECT_EQ(read_to_end(child->error), "oops\n");
  int status = child->process->reap();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
  EXPECT_EQ(child->process->reap(), status);  // reaped once, answered again
}

TEST(ChildProcess, ReadsFromALentDescriptorWithTheGivenEnvironmentAndErrorsToNowhere) {
  TempFolder dir;
  auto source = dir.path() / "input";
  std::ofstream(source) << "from the file";
  UniqueFd file(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
  auto child = spawn_child({.program = "/bin/sh",
                            .args = {"-c", "cat; echo \" $ONLY_THIS $HOME\"; echo lost >&2"},
                            .environment = {"ONLY_THIS=kept"},
                            .input = ChildStream::descriptor(file.get()),
                            .output = ChildStream::pipe(),
                            .error = ChildStream::null()});
  ASSERT_TRUE(child) << child.error();
  EXPECT_FALSE(child->error.get() >= 0);
  EXPECT_EQ(read_to_end(child->output), "from the file kept \n");
  EXPECT_EQ(WEXITSTATUS(child->process->reap()), 0);
}

TEST(ChildProcess, AChildStillRunningIsKilledAndReapedWhenItsOwnerGoes) {
  auto child = spawn_child({.program = "/bin/sleep", .args = {"600"}});
  ASSERT_TRUE(child) << child.error();
  pid_t pid = child->process->pid();
  child->process.reset();
  EXPECT_EQ(::kill(pid, 0), -1);  // not even a zombie is left
  EXPECT_EQ(errno, ESRCH);
}

TEST(ChildProcess, AKillFromAnotherThreadEndsAReapThatIsWaiting) {
  auto child = spawn_child({.program = "/bin/sleep", .args = {"600"}});
  ASSERT_TRUE(child) << child.error();
  auto& process = *child->process;
  auto reaped = std::async(std::launch::async, [&] { return process.reap(); });
  process.kill();
  int status = reaped.get();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

TEST(ChildProcess, AProgramThatCannotStartFailsWithTheSystemsReason) {
  for (auto life : {ChildLife::owned, ChildLife::detached}) {
    auto child = spawn_child({.program = "/nonexistent/program", .life = life});
    ASSERT_FALSE(child);
    EXPECT_EQ(child.error(), "No such file or directory");
  }
}

}  // namespace
}  // namespace vorn
