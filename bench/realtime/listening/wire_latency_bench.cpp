// From a finished transcription sent by the provider to the `response.create` it receives, through the
// real reader, question detection, queue and writer, when the local heuristics decide.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>

#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_usage_reporter.h"
#include "lib/temp_folder.h"
#include "realtime/listening/session_listening.h"
#include "realtime/session_lifecycle.h"
#include "servers/test_backend.h"
#include "servers/test_certificates.h"
#include "servers/test_realtime_server.h"
#include "stores/open_stores.h"

namespace vorn::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Each iteration clears the session's question and answer windows, sends one completed
// transcription from the test provider and waits up to five seconds for a frame containing
// "response.create". A sample runs from just before the send to the arrival time taken in the
// frame callback, so it covers the app's reader, detection, queue, writer and both directions of
// loopback TLS.
void TranscriptionToResponseCreateOnTheWire(benchmark::State& state) {
  test::TestBackend backend;
  // Every backend request gets this same JSON reply with a client secret, whatever its path.
  backend.set_fallback(test::Reply::json(R"({"client_secret":{"value":"ek-1"}})"));
  // The variable is set before the session starts and removed only after it has stopped and the
  // runtime has shut down.
  setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
  const auto& certs = test::TestCertificates::shared();
  test::TestRealtimeServer provider({certs.signed_by_ca.cert_file, certs.signed_by_ca.key_file});
  std::mutex mutex;
  std::condition_variable arrived;
  std::size_t creates = 0;
  Clock::time_point last_arrival;
  // Frames without "response.create" in the payload are ignored. The count and the arrival time
  // are written under the mutex the loop waits on, so the loop always reads a matching pair.
  provider.on_frame([&](const test::RecordedFrame& frame) {
    if (frame.payload.find("response.create") == std::string::npos) return;
    std::lock_guard lock(mutex);
    ++creates;
    last_arrival = Clock::now();
    arrived.notify_all();
  });

  RecordingEvents events;
  Runtime runtime;
  InlineMainThread main;
  App app{events, runtime, main};
  TempFolder data;
  SystemWallClock clock;
  auto stores = open_stores(data.path(), clock);
  if (!stores) {
    state.SkipWithError(stores.error().c_str());
    return;
  }
  LiveSession live;
  RecordingUsageReporter no_reports;  // the reports are not measured
  live.listening = make_session_listening(app, (*stores)->resume, no_reports);
  RealtimeEndpoint endpoint{provider.url(), certs.ca_file};
  if (auto started = start_live_session(app, live, {"tok", std::nullopt, std::nullopt}, endpoint); !started) {
    state.SkipWithError(started.error().c_str());
    return;
  }
  std::string completed =
      R"({"type":"conversation.item.input_audio_transcription.completed","transcript":"Can you tell me about your last project?"})";
  std::vector<double> samples;
  for (auto _ : state) {
    // A fresh exchange: no promotion or answer request in the windows.
    (void)live.record->with([](RealtimeSession& s) {
      s.current_question.reset();
      s.last_promoted_question.reset();
      s.last_promotion_at.reset();
      s.answer_requested = false;
      s.answer_requested_at.reset();
    });
    // The lock is held from before `before` is read until the wait begins, so a frame that arrives
    // quickly cannot raise `creates` and notify unseen; `wait_for` releases the lock while it
    // waits.
    std::unique_lock lock(mutex);
    std::size_t before = creates;
    auto sent_at = Clock::now();
    provider.send(completed);
    // On a timeout the benchmark is skipped and the loop ends, so `samples` can hold fewer entries
    // than the 1000 iterations.
    if (!arrived.wait_for(lock, std::chrono::seconds(5), [&] { return creates > before; })) {
      state.SkipWithError("no response.create arrived");
      break;
    }
    samples.push_back(std::chrono::duration<double, std::micro>(last_arrival - sent_at).count());
  }
  (void)stop_live_session(live);
  runtime.shutdown();
  unsetenv("VORN_API_URL_DEV");
  // If the first iteration timed out there are no samples, and the counters are left unset.
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2];
  // The index is truncated: with 1000 samples, 0.99 × 999 = 989.01 gives index 989.
  state.counters["p99_us"] = samples[static_cast<std::size_t>(0.99 * static_cast<double>(samples.size() - 1))];
}
// Wall time is reported because each iteration spends most of its time blocked on the condition
// variable.
BENCHMARK(TranscriptionToResponseCreateOnTheWire)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorn::bench
