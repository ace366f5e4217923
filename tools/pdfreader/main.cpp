// pdfreader: reads one PDF from standard input and writes its text and first-page thumbnail to
// standard output (the reply format of resume/readers/pdf_reply.h). The app runs it for every PDF
// import, so that a hostile file can exhaust only this process. Before it reads a byte it limits
// itself to the address space and CPU time given on its command line and enters its sandbox.
//
//   pdfreader --memory-bytes N --cpu-seconds N
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "resume/readers/pdf_engine.h"
#include "resume/readers/pdf_reply.h"
#include "resume/readers/pdf_text.h"
#include "sandbox.h"

namespace {

constexpr int kUsage = 2;
constexpr int kFailed = 4;

bool parse_count(std::string_view text, std::uint64_t& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out > 0;
}

bool set_limit(int resource, rlim_t soft, rlim_t hard) {
  rlimit limit{soft, hard};
  return ::setrlimit(resource, &limit) == 0;
}

// Past the soft CPU limit the kernel sends SIGXCPU, a second later SIGKILL; neither leaves a core.
bool limit_self(std::uint64_t memory_bytes, std::uint64_t cpu_seconds) {
  return set_limit(RLIMIT_CORE, 0, 0) && set_limit(RLIMIT_AS, memory_bytes, memory_bytes) &&
         set_limit(RLIMIT_CPU, cpu_seconds, cpu_seconds + 1);
}

bool read_all(int fd, std::vector<std::uint8_t>& out) {
  std::uint8_t buffer[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    out.insert(out.end(), buffer, buffer + n);
  }
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::uint64_t memory_bytes = 0, cpu_seconds = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string_view flag = argv[i];
    std::uint64_t* value = flag == "--memory-bytes" ? &memory_bytes : flag == "--cpu-seconds" ? &cpu_seconds : nullptr;
    if (!value || !parse_count(argv[i + 1], *value)) return kUsage;
  }
  if (argc % 2 != 1 || memory_bytes == 0 || cpu_seconds == 0) return kUsage;
  if (!limit_self(memory_bytes, cpu_seconds) || !vorn::pdfreader::enter_sandbox()) return kFailed;
  try {
    std::vector<std::uint8_t> bytes;
    if (!read_all(STDIN_FILENO, bytes)) return kFailed;
    auto engine = vorn::poppler_engine_load().load();
    vorn::Result<vorn::PdfImport> reply =
        engine ? vorn::extract_pdf(**engine, bytes) : vorn::fail(vorn::kPdfEngineUnavailable);
    return write_all(STDOUT_FILENO, vorn::encode_pdf_reply(reply)) ? 0 : kFailed;
  } catch (const std::bad_alloc&) {
    return vorn::kPdfReaderOutOfMemory;
  }
}
