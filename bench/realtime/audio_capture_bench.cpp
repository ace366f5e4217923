// Run under tests/rig/with-pulse. Measures:
//  (a) CPU time of the microphone path (mix-down, chunking, resampling, level, base64, append message,
//      enqueue) and of the helper path (level, base64, append, enqueue of 8192-byte reads) per minute of
//      audio, in this process;
//  (b) a live microphone session against the test realtime server fed through the rig's FIFO source at
//      real-time pace: the delay from a click entering the FIFO to the first frame holding it at the
//      server (median), and the whole process's CPU over the run;
//  (c) the CPU of the audiotee helper itself while it records the null sink's monitor.
#include <fcntl.h>
#include <signal.h>
#include <sodium.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "core/app.h"
#include "core/base64.h"
#include "core/log.h"
#include "fakes/inline_main_thread.h"
#include "platform/linux/pulse_audio_input.h"
#include "realtime/audio_level.h"
#include "realtime/client_messages.h"
#include "realtime/helper_process.h"
#include "realtime/live_audio.h"
#include "realtime/mic_chunker.h"
#include "realtime/session_lifecycle.h"
#include "servers/test_backend.h"
#include "servers/test_certificates.h"
#include "servers/test_realtime_server.h"

using namespace vorn;
using Clock = std::chrono::steady_clock;

namespace {

// Discards every event, so the level emits cost only the call itself.
struct NoEvents final : EventSink {
  void emit_to_all(std::string_view, std::optional<Json>) override {}
  void emit_to(std::string_view, std::string_view, std::optional<Json>) override {}
};

// CPU time of all of this process's threads, in seconds.
double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Empties the queue after each push without sending anything, so it does not grow over the run.
void drain(OutgoingReceiver& receiver) {
  OutgoingMessage m;
  while (receiver.poll(m, [] {}) == OutgoingReceiver::Poll::item) {
  }
}

void in_process_paths() {
  NoEvents events;
  Runtime runtime{1, 1};
  InlineMainThread main;
  App app{events, runtime, main};
  auto queue = make_outgoing_queue();
  // Figures are measured over five minutes of audio and divided back to one minute.
  constexpr int kMinutes = 5;

  // One minute of 48 kHz stereo float in 10 ms callback blocks.
  std::vector<float> block(480 * 2);
  // 480 frames of 2 channels is 10 ms at 48 kHz; the content is a sine of amplitude 0.3.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<float>(0.3 * std::sin(i * 0.05));
  MicChunker chunker(2, 48000);
  auto start = process_cpu_seconds();
  // 6,000 blocks of 10 ms make a minute, so 30,000 blocks for five minutes.
  for (int b = 0; b < kMinutes * 6000; ++b) {
    chunker.push(block, [&](PcmChunk&& chunk) {
      emit_mic_level(app, pcm_level(chunk));
      // Two bytes per element, so the chunk's samples are taken as 16-bit PCM and copied raw.
      std::vector<std::uint8_t> bytes(chunk.size() * 2);
      std::memcpy(bytes.data(), chunk.data(), bytes.size());
      (void)queue.sender.put(OutgoingMessage::text_message(audio_append_message(base64_of(bytes))));
    });
    drain(queue.receiver);
  }
  double mic = (process_cpu_seconds() - start) / kMinutes;

  std::vector<std::uint8_t> read(8192, 0x11);
  start = process_cpu_seconds();
  // 2,880,000 bytes / 8,192 is about 351.6, rounded up to 352 reads per minute.
  for (int r = 0; r < kMinutes * 352; ++r) {  // 24 kHz PCM16: 2,880,000 bytes a minute
    emit_mic_level(app, pcm_bytes_level(read));
    (void)queue.sender.put(OutgoingMessage::text_message(audio_append_message(base64_of(read))));
    drain(queue.receiver);
  }
  double helper = (process_cpu_seconds() - start) / kMinutes;
  // CPU seconds per 60 s of audio, times 100, is the share of one core.
  std::printf("microphone path: %.2f ms CPU per minute of audio (%.4f %% of one core)\n", mic * 1e3, mic / 60 * 100);
  std::printf("helper path (app side): %.2f ms CPU per minute of audio (%.4f %% of one core)\n", helper * 1e3,
              helper / 60 * 100);
}

// CPU time of this process's threads of the given names, from the scheduler's nanosecond account.
double threads_cpu_seconds(const std::vector<std::string_view>& names) {
  double total = 0;
  // Each entry under /proc/self/task is a thread; its comm file holds the thread name.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (std::find(names.begin(), names.end(), name) == names.end()) continue;
    std::ifstream schedstat(task.path() / "schedstat");
    double ns = 0;
    // The first schedstat field is time spent on the CPU, in nanoseconds.
    schedstat >> ns;
    total += ns / 1e9;
  }
  return total;
}

// The session's own audio threads: PulseAudio's callback loop, the capture thread, the socket thread.
const std::vector<std::string_view> kSessionThreads{"threaded-ml", "mic-capture", "vorn-realtime"};

void live_microphone(int seconds) {
  const auto& certs = test::TestCertificates::shared();
  NoEvents events;
  Runtime runtime{2, 4};
  InlineMainThread main;
  App app{events, runtime, main};
  test::TestBackend backend;
  // Every request to the test backend gets this reply.
  backend.set_fallback(test::Reply::json(R"({"client_secret":{"value":"ek"},"reservationId":"r"})"));
  // Set before the session starts, so its requests reach the test backend.
  setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
  test::TestRealtimeServer server{{certs.signed_by_ca.cert_file, certs.signed_by_ca.key_file}};
  RealtimeEndpoint endpoint{server.url(), certs.ca_file, std::chrono::seconds(5), std::chrono::seconds(5)};
  LiveSession live;
  live.audio = make_live_audio(app, std::make_shared<PulseAudioInput>());
  // Raises the realtime log level to warnings so logging adds little to the measured CPU.
  log::target("app_lib::realtime")->set_level(spdlog::level::warn);

  std::mutex mutex;
  std::vector<Clock::time_point> click_sent;
  std::vector<double> delays_ms;
  std::size_t clicks_seen = 0;
  // Runs for each frame the server receives; only text frames of type "input_audio_buffer.append"
  // are examined.
  server.on_frame([&](const test::RecordedFrame& frame) {
    if (frame.kind != test::RecordedFrame::Kind::text) return;
    auto message = Json::parse(frame.payload);
    if (message["type"] != "input_audio_buffer.append") return;
    auto now = Clock::now();
    auto b64 = message["audio"].get<std::string>();
    // Decoded data is never longer than its base64 text; n receives the decoded length.
    std::vector<std::uint8_t> bytes(b64.size());
    std::size_t n = 0;
    sodium_base642bin(bytes.data(), bytes.size(), b64.data(), b64.size(), nullptr, &n, nullptr,
                      sodium_base64_VARIANT_ORIGINAL);
    bool loud = false;
    // Little-endian 16-bit samples; any one with magnitude over 16000, about half of full scale,
    // marks the frame as holding a click, while silence is zero.
    for (std::size_t i = 0; i + 1 < n && !loud; i += 2)
      loud = std::abs(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8))) > 16000;
    std::lock_guard lock(mutex);
    // The k-th loud frame is paired with the k-th click sent; loud frames beyond the clicks
    // recorded are ignored.
    if (loud && clicks_seen < click_sent.size()) {
      delays_ms.push_back(std::chrono::duration<double, std::milli>(now - click_sent[clicks_seen]).count());
      ++clicks_seen;
    }
  });

  if (auto started = start_live_session(app, live, {"t", std::nullopt, std::nullopt}, endpoint); !started) {
    std::fprintf(stderr, "start failed: %s\n", started.error().c_str());
    std::exit(1);
  }
  // Opening a FIFO for writing blocks until the rig's source has it open for reading.
  int fifo = ::open(std::getenv("VORN_TEST_PULSE_FIFO"), O_WRONLY);
  rusage before{};
  getrusage(RUSAGE_SELF, &before);
  double threads_before = threads_cpu_seconds(kSessionThreads);
  // 20 ms blocks at real-time pace; a click (one loud block) every 25 blocks, never split across chunks.
  std::vector<float> silence(960 * 2, 0.0f), click(960 * 2, 0.9f);
  auto next = Clock::now();
  const int blocks = seconds * 50;
  for (int b = 0; b < blocks; ++b) {
    // Blocks 12, 37, 62 and so on, one click every 500 ms; 20 seconds make 1,000 blocks and 40
    // clicks.
    bool is_click = b % 25 == 12;
    const auto& data = is_click ? click : silence;
    if (is_click) {
      std::lock_guard lock(mutex);
      // The click time is taken before the write, so the delay includes the write.
      click_sent.push_back(Clock::now());
    }
    if (::write(fifo, data.data(), data.size() * sizeof(float)) < 0) break;
    // Sleeping to an absolute schedule keeps lateness in one block from piling up over the run.
    next += std::chrono::milliseconds(20);
    std::this_thread::sleep_until(next);
  }
  // Gives the last frames time to reach the server before CPU is read.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  rusage after{};
  getrusage(RUSAGE_SELF, &after);
  // Read before the session stops, since a thread that has exited leaves /proc/self/task and its
  // time would be lost.
  double threads_used = threads_cpu_seconds(kSessionThreads) - threads_before;
  ::close(fifo);
  (void)stop_live_session(live);
  // User plus system time, in seconds.
  auto cpu = [](const rusage& r) {
    return r.ru_utime.tv_sec + r.ru_stime.tv_sec + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
  };
  // The frame callback writes the results under the same mutex.
  std::lock_guard lock(mutex);
  std::sort(delays_ms.begin(), delays_ms.end());
  if (delays_ms.empty()) {
    std::printf("live microphone: no click arrived\n");
    return;
  }
  std::printf("live microphone: FIFO -> server delay n=%zu median=%.1f ms p90=%.1f ms max=%.1f ms\n", delays_ms.size(),
              delays_ms[delays_ms.size() / 2], delays_ms[delays_ms.size() * 9 / 10], delays_ms.back());
  double used = cpu(after) - cpu(before);
  std::printf(
      "live microphone: session threads (audio callback, capture, socket) %.1f ms CPU per minute of audio "
      "(%.3f %% of one core)\n",
      threads_used / seconds * 60 * 1e3, threads_used / seconds * 100);
  std::printf("live microphone: whole process with the in-process test servers %.1f ms CPU per minute (%.3f %%)\n",
              used / seconds * 60 * 1e3, used / seconds * 100);
}

// Fields are counted from after the last ')' because the command name may hold spaces or
// parentheses; + 2 skips ") ".
double child_cpu_seconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string skip;
  // After these 11 fields come utime and stime, in clock ticks.
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  double utime = 0, stime = 0;
  fields >> utime >> stime;
  // Ticks divided by ticks per second give seconds.
  return (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void helper_cpu(const char* audiotee, int seconds) {
  auto helper = spawn_helper(audiotee, {"--sample-rate", "24000"});
  if (!helper) {
    std::fprintf(stderr, "audiotee: %s\n", helper.error().c_str());
    return;
  }
  std::size_t bytes = 0;
  auto until = Clock::now() + std::chrono::seconds(seconds);
  std::vector<char> buf(8192);
  // Reads until the deadline or end of output; a read that blocks can run past the deadline.
  while (Clock::now() < until) {
    auto n = ::read(helper->stdout_fd.get(), buf.data(), buf.size());
    if (n <= 0) break;
    bytes += static_cast<std::size_t>(n);
  }
  // Read before the kill, while the process and its stat file still exist.
  double used = child_cpu_seconds(helper->child->pid());
  helper->child->kill();
  helper->child->reap();
  std::printf("audiotee: %zu bytes in %d s (%.1f %% of real time); %.1f ms CPU per minute (%.3f %% of one core)\n",
              bytes, seconds, bytes / 48000.0 / seconds * 100, used / seconds * 60 * 1e3, used / seconds * 100);
}

}  // namespace

int main(int argc, char** argv) {
  in_process_paths();
  // The live figures need the rig's FIFO; without it only the in-process figures are printed.
  if (!std::getenv("VORN_TEST_PULSE_FIFO")) {
    std::printf("(run under tests/rig/with-pulse for the live figures)\n");
    return 0;
  }
  live_microphone(20);
  // An optional first argument is the path of the audiotee helper to measure.
  if (argc > 1) helper_cpu(argv[1], 20);
  return 0;
}
