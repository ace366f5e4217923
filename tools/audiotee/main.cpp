// audiotee --sample-rate RATE: records the default sink's monitor and writes raw PCM, signed 16-bit
// little-endian mono at RATE, to standard output. Diagnostics go to standard error. Ends when standard
// output closes, on SIGTERM or SIGINT, or when the sound server goes away. `audiotee --help` says so.
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace {

// Set only by on_stop_signal and polled by the read loop and by write_all. The volatile
// sig_atomic_t type lets a write made inside the handler be seen by main.
volatile sig_atomic_t g_stop = 0;

// The handler does nothing but raise the flag. Because sa_flags is left zero (no SA_RESTART), a
// signal that arrives during a blocked write makes it fail with EINTR, and write_all then returns.
void on_stop_signal(int) {
  g_stop = 1;
}

// Sets the chunk length for each read. At 48000 Hz, one fragment is 48000 * 2 * 20 / 1000 = 1920
// bytes.
constexpr std::uint32_t kFragmentMs = 20;

struct SimpleDeleter {
  void operator()(pa_simple* s) const { pa_simple_free(s); }
};

// Loops because write may accept fewer bytes than asked. EINTR is retried unless a stop was
// requested. Any other error, including EPIPE from a closed stdout, returns false, and main treats
// that as a normal stop with exit code 0.
bool write_all(const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0) {
      if (errno == EINTR && !g_stop) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

constexpr const char* kUsage = "usage: audiotee --sample-rate RATE\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int help() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "Records the default sound output's monitor and writes it to standard output as raw PCM,\n"
      "signed 16-bit little-endian mono at RATE Hz (1000 to 384000).\n",
      stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == "--help") return help();
  if (argc != 3 || std::string_view(argv[1]) != "--sample-rate") return usage();
  char* end = nullptr;
  // Any trailing text such as "48000x" leaves end off the terminator and is rejected. An empty
  // argument parses as 0 and fails the range check.
  long rate = std::strtol(argv[2], &end, 10);
  if (*end != '\0' || rate < 1000 || rate > 384000) return usage();

  struct sigaction stop {};
  stop.sa_handler = on_stop_signal;
  sigaction(SIGTERM, &stop, nullptr);
  sigaction(SIGINT, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a closed stdout shows as EPIPE on write

  pa_sample_spec sample_spec{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(rate), 1};
  // Gives the bytes in one fragment: two bytes per mono sample for kFragmentMs. Multiplying before
  // dividing keeps the result exact for whole-millisecond rates, e.g. 44100 gives 1764 and 1000
  // gives 40.
  const std::size_t fragment = static_cast<std::size_t>(rate) * 2 * kFragmentMs / 1000;
  pa_buffer_attr attr{};
  // The all-ones value lets the server choose the maximum buffer length.
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(fragment);
  int error = 0;
  // A null server means the default server. The unique_ptr frees the connection on every return
  // path below.
  std::unique_ptr<pa_simple, SimpleDeleter> stream(pa_simple_new(nullptr, "audiotee", PA_STREAM_RECORD,
                                                                 "@DEFAULT_MONITOR@", "system audio", &sample_spec,
                                                                 nullptr, &attr, &error));
  if (!stream) {
    std::fprintf(stderr, "audiotee: cannot record the default monitor: %s\n", pa_strerror(error));
    return 1;
  }
  std::fprintf(stderr, "audiotee: recording @DEFAULT_MONITOR@ at %ld Hz\n", rate);

  std::vector<std::uint8_t> buffer(fragment);
  while (!g_stop) {
    // Blocks until the buffer is full. A failure after a stop request counts as a clean stop; any
    // other failure, such as the server going away, exits with 1.
    if (pa_simple_read(stream.get(), buffer.data(), buffer.size(), &error) < 0) {
      if (g_stop) break;
      std::fprintf(stderr, "audiotee: read failed: %s\n", pa_strerror(error));
      return 1;
    }
    if (!write_all(buffer.data(), buffer.size())) break;
  }
  std::fprintf(stderr, "audiotee: stopped\n");
  return 0;
}
