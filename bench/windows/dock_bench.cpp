// The drag arrives once per display frame and the layout runs on every opening and reflow: both on the
// recording window system, so the figures are our own cost without the window manager's.
#include <benchmark/benchmark.h>

#include "fakes/recording_desk.h"
#include "windows/dock_commands.h"
#include "windows/dock_layout.h"

namespace vorn {
namespace {

struct Desk : RecordingDesk {
  SharedDockState* dock = &app.dock;

  Desk() {
    add_windows({"main", "listen", "context", "input"}, 600, 400);
    windows->work_area = PhysicalRect{0, 0, 1500, 1000};
    (void)dock->with([](DockState& s) { s.docked = {true, true, true}; });
  }
};

void drag_move(benchmark::State& state) {
  Desk desk;
  (void)dock_drag_start(desk.app, *desk.dock, DockableWindow::listen, 10, 10);
  double x = 0;
  for (auto _ : state) {
    x += 1;
    if (!dock_drag_move(desk.app, *desk.dock, DockableWindow::listen, x, 500)) state.SkipWithError("move failed");
    if (x > 2000) {
      x = 0;
      desk.forget();
    }
  }
}
BENCHMARK(drag_move);

void layout_three_shrunk(benchmark::State& state) {
  Desk desk;
  for (auto _ : state) {
    if (!layout_docked_windows(desk.app, *desk.dock)) state.SkipWithError("layout failed");
    desk.windows->clear_log();
  }
}
BENCHMARK(layout_three_shrunk);

}  // namespace
}  // namespace vorn
