/*
 * Hands the app over to a new executable. start_detached spawns it detached with this process's id
 * in kReplacedProcessEnv, and restart then quits through the quit callback. In the new process,
 * wait_for_replaced_process reads and removes that variable, then blocks on a pidfd until the old
 * process exits or a minute passes.
 */
#include "platform/linux/relaunch.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include "core/log.h"
#include "platform/child_process.h"

namespace vorn {

Status start_detached(const std::filesystem::path& executable) {
  auto environment = inherited_environment();
  // Any inherited value goes first, so the child sees a single entry: this process's id.
  std::erase_if(environment,
                [](const std::string& entry) { return entry.starts_with(std::string(kReplacedProcessEnv) + "="); });
  environment.push_back(fmt::format("{}={}", kReplacedProcessEnv, ::getpid()));
  auto started = spawn_child({.program = executable,
                              .environment = std::move(environment),
                              .input = ChildStream::null(),
                              .life = ChildLife::detached});
  if (!started) return fail(fmt::format("cannot restart {}: {}", executable.string(), started.error()));
  return {};
}

Status Relaunch::restart(const std::filesystem::path& executable) {
  VORN_TRY_VOID(start_detached(executable));
  log::app()->info("restarting into {}", executable.string());
  // Only reached after a successful spawn; a failed spawn leaves this process running.
  quit_();
  return {};
}

void wait_for_replaced_process() {
  const char* value = std::getenv(kReplacedProcessEnv);
  if (!value) return;
  int pid = 0;
  std::string_view text(value);
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pid);
  // Only a whole positive decimal number counts; e.g. "123x" or "0" is ignored, though the
  // variable is still removed.
  bool readable = error == std::errc() && end == text.data() + text.size() && pid > 0;
  ::unsetenv(kReplacedProcessEnv);
  if (!readable) return;
  // A pidfd refers to that one process, so a pid reused later is not waited on.
  int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0u));
  if (fd < 0) return;  // already gone
  // Bounded, so that a replaced process stuck in its shutdown cannot keep the new version from starting.
  constexpr int kMaxWaitMs = 60'000;
  pollfd ended{fd, POLLIN, 0};
  // The pidfd polls readable once the process has exited; the result is not looked at, so a
  // timeout ends the wait like an exit.
  while (::poll(&ended, 1, kMaxWaitMs) < 0 && errno == EINTR) {
  }
  ::close(fd);
}

}  // namespace vorn
