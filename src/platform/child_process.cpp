#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace vorn {
namespace {

// Repeats a system call that a signal interrupted.
template <class Call>
auto retry_interrupted(Call call) {
  decltype(call()) result;
  while ((result = call()) < 0 && errno == EINTR) {
  }
  return result;
}

std::unexpected<std::string> system_failure(int code) {
  return fail(std::strerror(code));
}

// One standard stream as the child gets it: a descriptor copied onto `target`, or /dev/null opened there.
struct StreamPlan {
  int target;
  bool null = false;
  int source = -1;  // -1: inherited (or /dev/null when `null`)
};

// The streams' plans, with our ends of the pipes in `child` and the child's ends kept open in `lent`
// until the child has its copies.
Result<std::array<StreamPlan, 3>> plan_streams(const ChildSpec& spec, Child& child, std::array<UniqueFd, 3>& lent) {
  const ChildStream* streams[3] = {&spec.input, &spec.output, &spec.error};
  UniqueFd* ours[3] = {&child.input, &child.output, &child.error};
  std::array<StreamPlan, 3> plans{};
  for (int target = 0; target < 3; ++target) {
    const auto& stream = *streams[target];
    auto& plan = plans[target];
    plan.target = target;
    switch (stream.kind) {
      case ChildStream::Kind::inherited:
        break;
      case ChildStream::Kind::null:
        plan.null = true;
        break;
      case ChildStream::Kind::descriptor:
        plan.source = stream.fd;
        break;
      case ChildStream::Kind::pipe: {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return system_failure(errno);
        bool child_reads = target == STDIN_FILENO;
        *ours[target] = UniqueFd(child_reads ? fds[1] : fds[0]);
        lent[target] = UniqueFd(child_reads ? fds[0] : fds[1]);
        plan.source = lent[target].get();
        break;
      }
    }
  }
  return plans;
}

struct ExecArgs {
  std::vector<std::string> text;
  std::vector<char*> argv, envp;
  std::vector<std::string> environment;

  explicit ExecArgs(const ChildSpec& spec) : text{spec.program.string()}, environment(spec.environment) {
    text.insert(text.end(), spec.args.begin(), spec.args.end());
    for (auto& a : text) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
};

struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

Result<pid_t> spawn_owned(const ExecArgs& exec, const std::array<StreamPlan, 3>& plans) {
  SpawnActions spawn;
  for (const auto& plan : plans) {
    // dup2 clears close-on-exec on the child's copy; every other descriptor of ours closes.
    if (plan.null)
      posix_spawn_file_actions_addopen(&spawn.actions, plan.target, "/dev/null",
                                       plan.target == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    else if (plan.source >= 0)
      posix_spawn_file_actions_adddup2(&spawn.actions, plan.source, plan.target);
  }
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1);
  pid_t pid = 0;
  if (int rc = ::posix_spawn(&pid, exec.argv[0], &spawn.actions, nullptr, exec.argv.data(), exec.envp.data()); rc != 0)
    return system_failure(rc);
  return pid;
}

// Closes every descriptor from 3 up except `keep`, in a child after fork (async-signal-safe).
void close_inherited(int keep) {
  if (keep > 3) ::syscall(SYS_close_range, 3u, static_cast<unsigned>(keep - 1), 0u);
  ::syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0u, 0u);
}

// A child that only makes the grandchild and ends, so the program is reparented away from us at once
// and never becomes our zombie; the child is reaped here. posix_spawn cannot make a grandchild.
Status spawn_detached(const ExecArgs& exec, const std::array<StreamPlan, 3>& plans) {
  int report[2];  // the grandchild writes errno here when exec fails; exec closes it (close-on-exec)
  if (::pipe2(report, O_CLOEXEC) != 0) return system_failure(errno);
  UniqueFd report_read(report[0]), report_write(report[1]);
  // After fork only async-signal-safe calls run: everything they use is built above.
  pid_t child = ::fork();
  if (child < 0) return system_failure(errno);
  if (child == 0) {
    ::setsid();
    pid_t grandchild = ::fork();
    if (grandchild == 0) {
      for (const auto& plan : plans) {
        int source = plan.null ? ::open("/dev/null", (plan.target == STDIN_FILENO ? O_RDONLY : O_WRONLY) | O_CLOEXEC)
                               : plan.source;
        if (source >= 0) ::dup2(source, plan.target);
      }
      close_inherited(report[1]);
      ::execve(exec.argv[0], exec.argv.data(), exec.envp.data());
      int error = errno;
      [[maybe_unused]] auto written = ::write(report[1], &error, sizeof error);
      ::_exit(127);
    }
    ::_exit(grandchild < 0 ? 1 : 0);
  }
  report_write.close();
  int status = 0;
  retry_interrupted([&] { return ::waitpid(child, &status, 0); });
  int exec_error = 0;
  ssize_t got = retry_interrupted([&] { return ::read(report_read.get(), &exec_error, sizeof exec_error); });
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail("the new process could not be made");
  if (got == sizeof exec_error) return system_failure(exec_error);
  return {};
}

}  // namespace

ChildProcess::~ChildProcess() {
  kill();
  reap();
}

void ChildProcess::kill() {
  std::lock_guard lock(mutex_);
  // A failure means the child is gone already: nothing is left to stop.
  if (!status_) ::kill(pid_, SIGKILL);
}

int ChildProcess::reap() {
  {
    std::lock_guard lock(mutex_);
    if (status_) return *status_;
  }
  // Waits without reaping and without the lock, so that a kill from another thread is not held up;
  // the zombie keeps the pid until it is reaped below.
  siginfo_t info{};
  retry_interrupted([&] { return ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT); });
  std::lock_guard lock(mutex_);
  if (!status_) {
    int status = 0;
    if (retry_interrupted([&] { return ::waitpid(pid_, &status, 0); }) < 0) status = 0;
    status_ = status;
  }
  return *status_;
}

Result<Child> spawn_child(const ChildSpec& spec) {
  Child child;
  std::array<UniqueFd, 3> lent;  // the child's ends of its pipes: ours close once it has copies
  auto plans = VORN_TRY(plan_streams(spec, child, lent));
  ExecArgs exec(spec);
  if (spec.life == ChildLife::detached) {
    VORN_TRY_VOID(spawn_detached(exec, plans));
    return child;
  }
  auto pid = VORN_TRY(spawn_owned(exec, plans));
  child.process = std::make_unique<ChildProcess>(pid);
  return child;
}

}  // namespace vorn
