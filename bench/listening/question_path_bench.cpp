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

struct Sender {
  std::vector<std::string>* sent;
};
bool try_enqueue_text(Sender& sender, std::string text) {
  sender.sent->push_back(std::move(text));
  return true;
}

struct Session {
  bool is_paused = false, answer_streaming = false, answer_requested = false;
  std::optional<Sender> ws_sender;
  std::optional<std::string> auth_token, current_question, last_promoted_question;
  std::optional<Clock::time_point> last_promotion_at, answer_requested_at;
  std::uint32_t reply_token_budget = 0;
  std::vector<std::string> recent_transcript;
  std::string recent_transcript_text;
};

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
  std::vector<std::string> sent;
  Guarded<Session> session;
  std::vector<double> samples;
  for (auto _ : state) {
    (void)session.with([&](Session& s) {
      s = Session{};
      s.ws_sender = Sender{&sent};
    });
    events.clear();
    sent.clear();
    auto begin = Clock::now();
    detect_question(session, env, normalize_transcript(kTranscription));
    samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    if (sent.size() != 1) state.SkipWithError("no response.create was queued");
  }
  std::sort(samples.begin(), samples.end());
  state.counters["median_us"] = samples[samples.size() / 2];
  state.counters["p99_us"] = samples[static_cast<std::size_t>(0.99 * static_cast<double>(samples.size() - 1))];
}
BENCHMARK(TranscriptionToResponseCreate)->Iterations(20000);

}  // namespace
}  // namespace vorn::bench
