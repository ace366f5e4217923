// Cost of the local path from a finished transcription to the queued `response.create`, and of the
// text functions on it.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "fakes/recording_events.h"
#include "realtime/listening/question_detection.h"
#include "realtime/listening/transcript_normalize.h"

namespace vorn::bench {
namespace {

using Clock = std::chrono::steady_clock;

const std::string kTranscription =
    "Thanks for joining us today.  So, to start,   can you tell me about the last project you led and what you "
    "would do differently?  Thanks for joining us today.  So, to start, can you tell me about the last project "
    "you led and what you would do differently?";

void NormalizeTranscript(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(normalize_transcript(kTranscription));
}
BENCHMARK(NormalizeTranscript);

void PickLocalQuestion(benchmark::State& state) {
  std::string text = normalize_transcript(kTranscription);
  for (auto _ : state) benchmark::DoNotOptimize(pick_local_question(text));
}
BENCHMARK(PickLocalQuestion);

// Each iteration is a fresh exchange on a reset record, timed on its own so that the median and the
// 99th percentile of single detections can be reported.
void TranscriptionToResponseCreate(benchmark::State& state) {
  RecordingEvents events;
  SteadyClock clock;
  DetectionEnv env{events, clock, "http://127.0.0.1:9"};
  SessionTicket ticket{std::make_shared<SharedRealtimeSession>(), 0};
  OutgoingQueue queue = make_outgoing_queue();
  std::vector<double> samples;
  for (auto _ : state) {
    (void)ticket.session->with([&](RealtimeSession& s) {
      s = RealtimeSession{};
      s.is_active = true;
      s.ws_sender = queue.sender;
    });
    events.clear();
    auto begin = Clock::now();
    detect_question(ticket, env, normalize_transcript(kTranscription));
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    OutgoingMessage message;
    if (queue.receiver.poll(message, [] {}) != OutgoingReceiver::Poll::item)
      state.SkipWithError("no response.create was queued");
  }
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[static_cast<std::size_t>(0.99 * static_cast<double>(samples.size() - 1))];
}
BENCHMARK(TranscriptionToResponseCreate)->Iterations(20000);

}  // namespace
}  // namespace vorn::bench
