// Costs on the main thread of the settings commands (a save is two fsyncs) and of the microphone probe.
// Run: build with -DVORN_BENCH=ON, then build/<dir>/bench/lib/settings_bench
#include <benchmark/benchmark.h>

#include "core/dispatcher.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_opener.h"
#include "lib/app_commands.h"
#include "lib/command_table.h"
#include "lib/settings_store.h"
#include "lib/temp_folder.h"
#include "platform/linux/pulse_microphone_status.h"

namespace vorn {
namespace {

// Wires the real dispatcher and app commands over a temporary folder. Members are built in
// declaration order, so app follows events, runtime and main, and dispatcher follows app;
// settings_files is filled in the constructor body, once runtime and folder exist.
struct Bench {
  Bench() {
    // The lambda captures this; folder is a member, so it outlives settings_files.
    settings_files.emplace(runtime, [this]() -> Result<std::filesystem::path> { return folder.path(); });
    register_app_commands(dispatcher, opener, microphone, settings_files);
  }
  // Returns the reply only if invoke delivers it before returning; otherwise the "no answer"
  // failure comes back.
  Result<Json> call(const char* name, Json args = Json::object()) {
    Result<Json> answer = fail("no answer");
    dispatcher.invoke({name, std::move(args)}, [&](Result<Json> r) { answer = std::move(r); });
    return answer;
  }
  TempFolder folder;
  RecordingOpener opener;
  PulseMicrophoneStatus microphone;
  RecordingEvents events;
  Runtime runtime{1, 1};
  InlineMainThread main;
  App app{events, runtime, main};
  SettingsFiles settings_files;
  Dispatcher dispatcher{app, kCommandTable};
};

void BM_ReadSettingsRecord(benchmark::State& state) {
  Json record = to_json(default_app_settings());
  for (auto _ : state) benchmark::DoNotOptimize(read_json<AppSettings>(record));
}
BENCHMARK(BM_ReadSettingsRecord);

void BM_GetSettings(benchmark::State& state) {
  Bench bench;
  (void)bench.call("save_settings", {{"settings", to_json(default_app_settings())}});
  for (auto _ : state) benchmark::DoNotOptimize(bench.call("get_settings"));
}
BENCHMARK(BM_GetSettings);

void BM_SaveSettings(benchmark::State& state) {
  Bench bench;
  Json args{{"settings", to_json(default_app_settings())}};
  for (auto _ : state) {
    // A failed save marks the benchmark as failed with "save failed".
    if (!bench.call("save_settings", args)) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

// Against the sound server of the environment (PULSE_SERVER, else the user's).
void BM_MicrophoneProbe(benchmark::State& state) {
  PulseMicrophoneStatus probe;
  bool usable = false;
  // Only the last probe's result sets the label.
  for (auto _ : state) usable = probe.has_usable_input();
  state.SetLabel(usable ? "granted" : "no usable input");
}
BENCHMARK(BM_MicrophoneProbe)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace vorn
