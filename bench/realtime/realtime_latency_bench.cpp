// Measures, against the test realtime server over TLS on loopback:
//  (a) an audio chunk enqueued by send_audio_chunk -> its frame received by the server;
//  (b) an answer delta sent by the server -> "realtime:response-delta" handed to the event layer;
// and the CPU time of the session's socket thread plus the producer per second of streamed 24 kHz audio.
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "core/app.h"
#include "core/log.h"
#include "fakes/inline_main_thread.h"
#include "realtime/live_controls.h"
#include "realtime/session_lifecycle.h"
#include "servers/test_backend.h"
#include "servers/test_certificates.h"
#include "servers/test_realtime_server.h"

using namespace vorn;
using Clock = std::chrono::steady_clock;

namespace {

// Hands events over like the shell does (no wait), timing the deltas.
struct TimedEvents final : EventSink {
  // Guards `deltas` and `last`, which the benchmark loop reads while holding it.
  std::mutex mutex;
  std::condition_variable arrived;
  std::size_t deltas = 0;
  Clock::time_point last;
  // The time is taken before the lock, so waiting for the mutex is not counted in the delta's
  // latency. The notify comes after the lock is released.
  void emit_to_all(std::string_view event, std::optional<Json>) override {
    if (event != "realtime:response-delta") return;
    auto now = Clock::now();
    {
      std::lock_guard lock(mutex);
      ++deltas;
      last = now;
    }
    arrived.notify_all();
  }
  // Events aimed at one target are dropped; only broadcast deltas are timed.
  void emit_to(std::string_view, std::string_view, std::optional<Json>) override {}
};

// The frame count and the latest arrival time of frames received by the test server, kept under
// `mutex`.
struct Waiter {
  std::mutex mutex;
  std::condition_variable cv;
  std::size_t frames = 0;
  Clock::time_point last;
};

// The vector is taken by value and sorted there. Each quantile is read at index q × (n − 1),
// truncated: for 10,000 samples p99 is at 0.99 × 9999 = 9899.01, so index 9899.
void report(const char* what, std::vector<double> us) {
  std::sort(us.begin(), us.end());
  auto at = [&](double q) { return us[static_cast<std::size_t>(q * (us.size() - 1))]; };
  std::printf("%s: n=%zu median=%.1f us p99=%.1f us max=%.1f us\n", what, us.size(), at(0.5), at(0.99), us.back());
}

// CPU time of the threads of that name, from the scheduler's nanosecond account.
double thread_cpu_seconds(const char* name) {
  double total = 0;
  // Sums over the threads alive at the time of the call; a thread's `comm` file holds its name.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string n;
    std::getline(comm, n);
    if (n != name) continue;
    std::ifstream schedstat(task.path() / "schedstat");
    double on_cpu_ns = 0;
    // Only the first field of `schedstat` is read, the thread's time on the CPU in nanoseconds.
    schedstat >> on_cpu_ns;
    total += on_cpu_ns / 1e9;
  }
  return total;
}

double own_cpu_seconds() {
  // Counts only the calling thread's CPU, so producer time excludes the socket thread's work.
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

}  // namespace

int main() {
  if (sodium_init() < 0) return 1;
  // Messages below warn on this target are not written during the timed loops.
  log::target("app_lib::realtime")->set_level(spdlog::level::warn);
  const auto& certs = test::TestCertificates::shared();
  TimedEvents events;
  Runtime runtime{2, 4};
  InlineMainThread main_thread;
  App app{events, runtime, main_thread};
  test::TestBackend backend;
  backend.set_fallback(test::Reply::json(R"({"client_secret":"s","reservationId":"r"})"));
  setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
  test::TestRealtimeServer server{{certs.signed_by_ca.cert_file, certs.signed_by_ca.key_file}};
  Waiter waiter;
  // Every frame counts, of any type, so the totals passed to `wait_frames` include the initial
  // session.update.
  server.on_frame([&](const test::RecordedFrame&) {
    auto now = Clock::now();
    {
      std::lock_guard lock(waiter.mutex);
      ++waiter.frames;
      waiter.last = now;
    }
    waiter.cv.notify_all();
  });
  RealtimeEndpoint endpoint{server.url(), certs.ca_file};
  LiveSession live;
  if (auto started = start_live_session(app, live, {"token", std::nullopt, std::nullopt}, endpoint); !started) {
    std::fprintf(stderr, "start failed: %s\n", started.error().c_str());
    return 1;
  }
  // Blocks until at least n frames have arrived and returns the latest arrival. That is the nth
  // frame's time only while frames are sent one at a time.
  auto wait_frames = [&](std::size_t n) {
    std::unique_lock lock(waiter.mutex);
    waiter.cv.wait(lock, [&] { return waiter.frames >= n; });
    return waiter.last;
  };
  wait_frames(1);  // session.update

  // One 20 ms chunk of 24 kHz PCM16 mono, base64.
  std::vector<unsigned char> pcm(24000 / 50 * 2);
  // The buffer is 24000 / 50 = 480 samples of two bytes, 960 bytes, filled with the low byte of i
  // × 37.
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<unsigned char>(i * 37);
  auto encode = [&] {
    // The encoded length includes a terminating NUL that `sodium_bin2base64` writes, which
    // `pop_back` removes: 960 bytes give 1280 characters plus the NUL.
    std::string b64(sodium_base64_ENCODED_LEN(pcm.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(b64.data(), b64.size(), pcm.data(), pcm.size(), sodium_base64_VARIANT_ORIGINAL);
    b64.pop_back();
    return b64;
  };
  // Encoded once for the latency loop; the streaming loops call `encode()` for each chunk, so
  // base64 is counted in the producer's CPU.
  std::string chunk = encode();

  constexpr std::size_t kEvents = 10'000;
  std::vector<double> enqueue_to_frame;
  // Chunks go one at a time: chunk i is the (i + 2)th frame, after session.update, and the next is
  // sent only once it has arrived.
  for (std::size_t i = 0; i < kEvents; ++i) {
    auto t0 = Clock::now();
    (void)send_audio_chunk(live, chunk);
    auto t1 = wait_frames(i + 2);
    enqueue_to_frame.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  report("(a) audio chunk enqueued -> frame at the server", enqueue_to_frame);

  std::vector<double> delta_to_event;
  for (std::size_t i = 0; i < kEvents; ++i) {
    auto t0 = Clock::now();
    server.send(R"({"type":"response.output_text.delta","delta":"word "})");
    // The lock is taken after the send; the predicate still catches a delta emitted before the
    // wait starts.
    std::unique_lock lock(events.mutex);
    events.arrived.wait(lock, [&] { return events.deltas >= i + 1; });
    delta_to_event.push_back(std::chrono::duration<double, std::micro>(events.last - t0).count());
  }
  report("(b) answer delta sent by the server -> page event", delta_to_event);
  // Sent without waiting for any reply or event.
  server.send(R"({"type":"response.done"})");

  // Real-time streaming: 20 ms chunks for 10 s, encoding included on the producer's side.
  constexpr int kChunks = 500;
  double socket_before = thread_cpu_seconds("vorn-realtime");
  double producer = 0;
  // Absolute deadlines keep a 20 ms cadence: time spent encoding and sending does not push later
  // chunks back.
  auto next = Clock::now();
  for (int i = 0; i < kChunks; ++i) {
    double c0 = own_cpu_seconds();
    (void)send_audio_chunk(live, encode());
    producer += own_cpu_seconds() - c0;
    next += std::chrono::milliseconds(20);
    std::this_thread::sleep_until(next);
  }
  // 1 + 10,000 + 500 = 10,501 frames. The socket thread's CPU is read only after every streamed
  // chunk has left it.
  wait_frames(1 + kEvents + kChunks);
  double socket = thread_cpu_seconds("vorn-realtime") - socket_before;
  // 500 chunks × 0.02 s = 10 s of audio, the denominator of the percentage.
  double audio_seconds = kChunks * 0.02;
  std::printf(
      "CPU per second of streamed 24 kHz audio: %.3f%% of one core (socket thread %.4f s, producer %.4f s,"
      " over %.1f s of audio)\n",
      100.0 * (socket + producer) / audio_seconds, socket, producer, audio_seconds);

  // The same work without the pauses between chunks: the share of wake-ups in the figure above.
  double hot_socket_before = thread_cpu_seconds("vorn-realtime");
  double hot_producer = 0;
  for (int i = 0; i < kChunks; ++i) {
    double c0 = own_cpu_seconds();
    (void)send_audio_chunk(live, encode());
    hot_producer += own_cpu_seconds() - c0;
  }
  // Another 500 chunks bring the total to 1 + 10,000 + 1000 = 11,001 frames.
  wait_frames(1 + kEvents + 2 * kChunks);
  double hot_socket = thread_cpu_seconds("vorn-realtime") - hot_socket_before;
  std::printf("Same chunks back to back: %.1f us of CPU per chunk (socket thread %.1f us, producer %.1f us)\n",
              1e6 * (hot_socket + hot_producer) / kChunks, 1e6 * hot_socket / kChunks, 1e6 * hot_producer / kChunks);
  (void)stop_live_session(live);
  return 0;
}
