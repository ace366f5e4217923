// One press of the "answer" key on an open desk: show "input" and dock it again, then hide it and lay the
// dock out again; and a history window shown again beside its parent. On the recording window system,
// so the figures are our own cost without the window manager's.
#include <benchmark/benchmark.h>

#include "fakes/recording_desk.h"
#include "windows/history_windows.h"
#include "windows/input_windows.h"
#include "windows/listen_windows.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

struct Desk : RecordingDesk {
  SharedDockState* dock = &app.dock;

  Desk() {
    add_windows({"main"}, 1200, 100);
    windows->work_area = PhysicalRect{0, 0, 1920, 1080};
    (void)show_listen_window(app, *dock);
    (void)open_context_window_impl(app, *dock);
    (void)show_input_window(app, *dock);
  }
};

void toggle_input(benchmark::State& state) {
  Desk desk;
  for (auto _ : state) {
    if (!hide_input_window(desk.app, *desk.dock) || !show_input_window(desk.app, *desk.dock))
      state.SkipWithError("toggle failed");
    desk.forget();
  }
}
BENCHMARK(toggle_input);

void reopen_history(benchmark::State& state) {
  Desk desk;
  (void)open_history_window(desk.app, kInputHistory);
  for (auto _ : state) {
    hide_window_by_label(desk.app, "inputhistory");
    if (!open_history_window(desk.app, kInputHistory)) state.SkipWithError("reopen failed");
    desk.forget();
  }
}
BENCHMARK(reopen_history);

}  // namespace
}  // namespace vorn
