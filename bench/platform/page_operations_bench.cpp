// Cost on the main thread of one shell operation from a page: parsing, admission, the capability check
// and the operation itself (over the recording window system), and of a refused one.
// Run: build with -DVORN_BENCH=ON, then build/<dir>/bench/platform/page_operations_bench
#include <benchmark/benchmark.h>

#include "fakes/recording_events.h"
#include "fakes/recording_windows.h"
#include "platform/answer_file_dialog.h"
#include "platform/shell/bridge_router.h"
#include "platform/shell/page_operations.h"

namespace vorn {
namespace {

struct Bench {
  Bench() { (void)windows.create(WindowSpec{.label = "listen"}); }
  void route(const char* text) {
    router.route("listen", "vorn-app://localhost/index.html#/listen", text,
                 [](Result<Json> r) { benchmark::DoNotOptimize(r); });
  }
  RecordingWindows windows;
  RecordingEvents events;
  AnswerFileDialog dialog{"/nonexistent"};
  PickedPaths picked;
  PageOperations operations{PageOperationDeps{windows, events, dialog, picked, [] { return Status{}; }}};
  BridgeRouter router{&operations, [](CommandCall, BridgeReply reply) { reply(Json(nullptr)); }};
};

void BM_GrantedWindowOperation(benchmark::State& s) {
  Bench b;
  for (auto _ : s) b.route(R"({"cmd":"plugin:window|inner_size","args":{"label":"listen"}})");
}
BENCHMARK(BM_GrantedWindowOperation);

void BM_RefusedOperation(benchmark::State& s) {
  Bench b;
  for (auto _ : s) b.route(R"({"cmd":"plugin:window|close","args":{"label":"main"}})");
}
BENCHMARK(BM_RefusedOperation);

}  // namespace
}  // namespace vorn
