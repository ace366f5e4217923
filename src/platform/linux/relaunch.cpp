#include "platform/linux/relaunch.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/log.h"

extern char** environ;

namespace vorn {
namespace {

// Closes every descriptor from 3 up except `keep`, in a child after fork (async-signal-safe).
void close_inherited(int keep) {
  if (keep > 3) ::syscall(SYS_close_range, 3u, static_cast<unsigned>(keep - 1), 0u);
  ::syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0u, 0u);
}

}  // namespace

Status start_detached(const std::filesystem::path& executable) {
  // Everything the children use is built before fork: after it only async-signal-safe calls run.
  std::string program = executable.string();
  std::string marker = fmt::format("{}={}", kReplacedProcessEnv, ::getpid());
  std::vector<char*> env;
  for (char** e = environ; *e; ++e)
    if (!std::string_view(*e).starts_with(std::string(kReplacedProcessEnv) + "=")) env.push_back(*e);
  env.push_back(marker.data());
  env.push_back(nullptr);
  char* argv[] = {program.data(), nullptr};

  int report[2];  // the grandchild writes errno here when exec fails; exec closes it (close-on-exec)
  if (::pipe2(report, O_CLOEXEC) != 0) return fail(fmt::format("cannot restart: {}", std::strerror(errno)));
  pid_t child = ::fork();
  if (child < 0) {
    int error = errno;
    ::close(report[0]);
    ::close(report[1]);
    return fail(fmt::format("cannot restart: {}", std::strerror(error)));
  }
  if (child == 0) {
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      close_inherited(report[1]);
      ::execve(argv[0], argv, env.data());
      int error = errno;
      [[maybe_unused]] auto written = ::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int exec_error = 0;
  ssize_t got;
  while ((got = ::read(report[0], &exec_error, sizeof exec_error)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("cannot restart: the new process could not be made");
  if (got == sizeof exec_error) return fail(fmt::format("cannot restart {}: {}", program, std::strerror(exec_error)));
  return {};
}

Status Relaunch::restart(const std::filesystem::path& executable) {
  VORN_TRY_VOID(start_detached(executable));
  log::app()->info("restarting into {}", executable.string());
  quit_();
  return {};
}

void wait_for_replaced_process() {
  const char* value = std::getenv(kReplacedProcessEnv);
  if (!value) return;
  int pid = 0;
  std::string_view text(value);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  bool readable = error == std::errc() && end == text.data() + text.size() && pid > 0;
  ::unsetenv(kReplacedProcessEnv);
  if (!readable) return;
  int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0u));
  if (fd < 0) return;  // already gone
  // Bounded, so that a replaced process stuck in its shutdown cannot keep the new version from starting.
  constexpr int kMaxWaitMs = 60'000;
  pollfd ended{fd, POLLIN, 0};
  while (::poll(&ended, 1, kMaxWaitMs) < 0 && errno == EINTR) {
  }
  ::close(fd);
}

}  // namespace vorn
