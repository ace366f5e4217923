// The launcher bar's drag arrives once per display frame; an overlay round trip runs on every opening
// and closing of the settings, notes and help windows. Both on the recording window system, so the
// figures are our own cost without the window manager's.
#include <benchmark/benchmark.h>

#include "fakes/recording_desk.h"
#include "windows/hud_drag.h"
#include "windows/overlay_windows.h"

namespace vorn {
namespace {

struct Desk : RecordingDesk {
  Desk() { add_windows({"main", "listen", "listenrail", "context", "input"}, 600, 400); }
};

void hud_drag_move_per_frame(benchmark::State& state) {
  Desk desk;
  auto& drag = desk.app.hud_drag;
  (void)hud_drag_start(desk.app, drag, 10, 10);
  double x = 0;
  for (auto _ : state) {
    x = x > 2000 ? 0 : x + 1;
    if (!hud_drag_move(desk.app, drag, x, 500)) state.SkipWithError("move failed");
    if (x == 0) desk.forget();
  }
}
BENCHMARK(hud_drag_move_per_frame);

void overlay_round_trip(benchmark::State& state) {
  Desk desk;
  auto& memory = desk.app.overlay_memory;
  auto& dock = desk.app.dock;
  for (auto _ : state) {
    if (!open_panel_window_impl(desk.app, memory)) state.SkipWithError("open failed");
    if (!close_overlay_window(desk.app, OverlayKind::panel, memory, dock)) state.SkipWithError("close failed");
    desk.forget();
  }
}
BENCHMARK(overlay_round_trip);

}  // namespace
}  // namespace vorn
