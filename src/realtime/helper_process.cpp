#include "realtime/helper_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/program_launch.h"

namespace vorn {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    reset();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void UniqueFd::reset() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void ChildHandle::kill() {
  std::lock_guard lock(mutex_);
  if (!reaped_) (void)::kill(pid_, SIGKILL);
}

void ChildHandle::reap() {
  std::lock_guard lock(mutex_);
  if (reaped_) return;
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  reaped_ = true;
}

namespace {

Result<std::pair<UniqueFd, UniqueFd>> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return fail(std::strerror(errno));
  return std::pair{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

Result<SpawnedHelper> spawn_helper(const std::filesystem::path& program, const std::vector<std::string>& args) {
  auto out = VORN_TRY(make_pipe());
  auto err = VORN_TRY(make_pipe());
  SpawnActions spawn;
  // dup2 clears close-on-exec on the child's copies; every other pipe end closes at exec.
  posix_spawn_file_actions_adddup2(&spawn.actions, out.second.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&spawn.actions, err.second.get(), STDERR_FILENO);
  // Nor does any other descriptor reach the helper, whoever opened it without close-on-exec.
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1);

  std::string path = program.string();
  std::vector<char*> argv{path.data()};
  std::vector<std::string> copies(args);
  for (auto& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  // Only what the sound server and the locale need: none of the app's secrets or settings.
  auto environment = helper_environment();
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  if (int rc = posix_spawn(&pid, path.c_str(), &spawn.actions, nullptr, argv.data(), envp.data()); rc != 0)
    return fail(std::strerror(rc));
  return SpawnedHelper{std::make_shared<ChildHandle>(pid), std::move(out.first), std::move(err.first)};
}

}  // namespace vorn
