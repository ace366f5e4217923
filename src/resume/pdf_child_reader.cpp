#include "resume/pdf_child_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/unique_fd.h"
#include "platform/program_launch.h"
#include "platform/resource_path.h"
#include "resume/readers/pdf_reply.h"

namespace vorn {
namespace {

using Clock = std::chrono::steady_clock;

std::string system_error(int code) {
  return std::strerror(code);
}

// The started helper: killed unless it has ended, and reaped, when this goes.
class Child {
 public:
  explicit Child(pid_t pid) : pid_(pid) {}
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (!reaped_) {
      ::kill(pid_, SIGKILL);
      wait();
    }
  }
  pid_t pid() const { return pid_; }
  // Waits for the end and gives the wait status.
  int wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
  }

 private:
  pid_t pid_;
  bool reaped_ = false;
};

struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
};

// Writes the document into the memory file that becomes the child's standard input, and rewinds it.
Status fill_input(int fd, std::span<const std::uint8_t> bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(system_error(errno));
    done += static_cast<std::size_t>(n);
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) return fail(system_error(errno));
  return {};
}

struct Started {
  explicit Started(int reply_fd) : reply(reply_fd) {}
  UniqueFd reply;                 // the child's standard output
  std::optional<Child> child;     // killed and reaped before the reply closes
  std::optional<UniqueFd> ended;  // a pidfd: readable once the child has ended
};

Result<std::unique_ptr<Started>> start(const std::filesystem::path& program, const PdfChildLimits& limits,
                                       std::span<const std::uint8_t> bytes) {
  UniqueFd input(::memfd_create("pdf-import", MFD_CLOEXEC));
  if (input.get() < 0) return fail(system_error(errno));
  VORN_TRY_VOID(fill_input(input.get(), bytes));
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return fail(system_error(errno));
  auto started = std::make_unique<Started>(out[0]);
  UniqueFd reply_end(out[1]);
  SpawnActions spawn;
  // dup2 clears close-on-exec on the child's copies; every other descriptor of ours closes.
  posix_spawn_file_actions_adddup2(&spawn.actions, input.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&spawn.actions, reply_end.get(), STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&spawn.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&spawn.actions, STDERR_FILENO + 1);

  std::vector<std::string> args{program.string(), "--memory-bytes", std::to_string(limits.memory_bytes),
                                "--cpu-seconds", std::to_string(limits.cpu_seconds)};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Only what fonts and the locale need: none of the app's secrets or settings.
  auto environment = helper_environment();
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (int rc = ::posix_spawn(&pid, argv[0], &spawn.actions, nullptr, argv.data(), envp.data()); rc != 0)
    return fail(system_error(rc));
  started->child.emplace(pid);
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (pidfd < 0) return fail(system_error(errno));  // the child is killed and reaped on the way out
  started->ended.emplace(pidfd);
  return started;
}

enum class Outcome { ended, out_of_time, too_long };

// Reads the reply until the child has ended and its output is closed, the deadline passes or the
// reply passes its cap.
Outcome collect(Started& child, Clock::time_point deadline, std::size_t cap, std::string& reply) {
  bool open = true, ended = false;
  char buffer[64 * 1024];
  while (open || !ended) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Outcome::out_of_time;
    pollfd fds[2] = {{open ? child.reply.get() : -1, POLLIN, 0}, {ended ? -1 : child.ended->get(), POLLIN, 0}};
    int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 60'000)));
    if (ready < 0 && errno != EINTR) return Outcome::out_of_time;
    if (ready <= 0) continue;
    if (fds[1].revents) ended = true;
    if (fds[0].revents) {
      ssize_t n = ::read(child.reply.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        open = false;
        continue;
      }
      if (reply.size() + static_cast<std::size_t>(n) > cap) return Outcome::too_long;
      reply.append(buffer, static_cast<std::size_t>(n));
    }
  }
  return Outcome::ended;
}

}  // namespace

Result<PdfImport> PdfChildReader::read(std::span<const std::uint8_t> bytes) {
  auto deadline = Clock::now() + limits_.wall;
  auto program = helper_ ? Result<std::filesystem::path>(*helper_) : resource_path(kPdfReaderResource);
  auto started = program ? start(*program, limits_, bytes) : Result<std::unique_ptr<Started>>(fail(program.error()));
  if (!started) {
    log::target("app_lib::resume")
        ->error("Failed to start the PDF reader {}: {}", program ? program->string() : kPdfReaderResource,
                started.error());
    return fail(kPdfEngineUnavailable);
  }
  std::string reply;
  Outcome outcome = collect(**started, deadline, limits_.reply_bytes, reply);
  if (outcome != Outcome::ended) return fail(kPdfTooDemanding);
  int status = (*started)->child->wait();
  if (WIFSIGNALED(status)) return fail(kPdfTooDemanding);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kPdfReaderOutOfMemory) return fail(kPdfTooDemanding);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail(kPdfReaderFailed);
  auto decoded = decode_pdf_reply(reply);
  if (!decoded) return fail(kPdfReaderFailed);
  return std::move(*decoded);
}

}  // namespace vorn
