/*
 * Reads a PDF in a separate helper process under memory, CPU, wall-time and reply-size limits. The
 * document goes into an in-memory file that becomes the child's standard input. collect reads the
 * child's standard output while a pidfd reports the child's end, both bounded by one deadline.
 * PdfChildReader::read then classifies the exit into kPdfTooDemanding, kPdfReaderFailed or a
 * decoded reply. Failures to start are logged and surface only as kPdfEngineUnavailable.
 */
#include "resume/pdf_child_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "core/log.h"
#include "core/unique_fd.h"
#include "platform/child_process.h"
#include "platform/resource_path.h"
#include "resume/readers/pdf_reply.h"

namespace vorn {
namespace {

using Clock = std::chrono::steady_clock;

std::string system_error(int code) {
  return std::strerror(code);
}

// Writes the document into the memory file that becomes the child's standard input, and rewinds it.
Status fill_input(int fd, std::span<const std::uint8_t> bytes) {
  // Short writes continue from where they stopped, and EINTR retries the same write.
  for (std::size_t done = 0; done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return fail(system_error(errno));
    done += static_cast<std::size_t>(n);
  }
  // The child reads through the same open file, so the offset must be back at byte 0.
  if (::lseek(fd, 0, SEEK_SET) != 0) return fail(system_error(errno));
  return {};
}

struct Started {
  UniqueFd reply;                       // the child's standard output
  std::unique_ptr<ChildProcess> child;  // killed and reaped before the reply closes
  std::optional<UniqueFd> ended;        // a pidfd: readable once the child has ended
};

Result<std::unique_ptr<Started>> start(const std::filesystem::path& program, const PdfChildLimits& limits,
                                       std::span<const std::uint8_t> bytes) {
  UniqueFd input(::memfd_create("pdf-import", MFD_CLOEXEC));
  if (input.get() < 0) return fail(system_error(errno));
  VORN_TRY_VOID(fill_input(input.get(), bytes));
  // Only what fonts and the locale need: none of the app's secrets or settings.
  auto child = VORN_TRY(spawn_child({.program = program,
                                     .args = {"--memory-bytes", std::to_string(limits.memory_bytes), "--cpu-seconds",
                                              std::to_string(limits.cpu_seconds)},
                                     .environment = helper_environment(),
                                     .input = ChildStream::descriptor(input.get()),
                                     .output = ChildStream::pipe(),
                                     .error = ChildStream::null()}));
  auto started = std::make_unique<Started>(std::move(child.output), std::move(child.process));
  // Linux pidfd: it becomes readable when the child terminates, which lets poll wait on the output
  // and the exit together.
  int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, started->child->pid(), 0));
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
  // Both conditions must hold: the output closed and the child ended.
  while (open || !ended) {
    // Rounded up, so 0.4 ms left polls for 1 ms instead of timing out early.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return Outcome::out_of_time;
    // poll skips negative descriptors, so a stream that is already done is left out.
    pollfd fds[2] = {{open ? child.reply.get() : -1, POLLIN, 0}, {ended ? -1 : child.ended->get(), POLLIN, 0}};
    int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left, 60'000)));
    // A poll failure other than EINTR is treated like running out of time.
    if (ready < 0 && errno != EINTR) return Outcome::out_of_time;
    if (ready <= 0) continue;
    if (fds[1].revents) ended = true;
    if (fds[0].revents) {
      ssize_t n = ::read(child.reply.get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      // End of file or a read error closes the output; the loop still waits for the child to end.
      if (n <= 0) {
        open = false;
        continue;
      }
      // Example: cap 10 with 8 bytes held and 3 just read gives too_long without appending.
      if (reply.size() + static_cast<std::size_t>(n) > cap) return Outcome::too_long;
      reply.append(buffer, static_cast<std::size_t>(n));
    }
  }
  return Outcome::ended;
}

}  // namespace

Result<PdfImport> PdfChildReader::read(std::span<const std::uint8_t> bytes) {
  // The deadline also covers writing the input and launching the child.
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
  // On timeout or oversize, started goes out of scope with its child still running.
  if (outcome != Outcome::ended) return fail(kPdfTooDemanding);
  int status = (*started)->child->reap();
  // A child killed by a signal (for example at its CPU or memory limit) counts as too demanding,
  // as does the helper's out-of-memory exit code.
  if (WIFSIGNALED(status)) return fail(kPdfTooDemanding);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kPdfReaderOutOfMemory) return fail(kPdfTooDemanding);
  // Any other abnormal or nonzero exit, and then a reply that does not decode, give
  // kPdfReaderFailed.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return fail(kPdfReaderFailed);
  auto decoded = decode_pdf_reply(reply);
  if (!decoded) return fail(kPdfReaderFailed);
  return std::move(*decoded);
}

}  // namespace vorn
