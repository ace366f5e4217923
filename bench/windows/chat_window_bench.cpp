// One press of the "answer" key on an open desk: show "input" and dock it again, then hide it and lay the
// dock out again; and a history window shown again beside its parent. On the recording window system,
// so the figures are our own cost without the window manager's.
#include <benchmark/benchmark.h>

#include "core/app.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_windows.h"
#include "windows/history_windows.h"
#include "windows/input_windows.h"
#include "windows/listen_windows.h"
#include "windows/window_commands.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

struct Desk {
  RecordingEvents events;
  Runtime runtime{1, 1};
  InlineMainThread main;
  App app{events, runtime, main};
  std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();
  SharedDockState* dock = nullptr;

  Desk() {
    app.state.manage<WindowSystem>(windows);
    register_window_states(app);
    dock = app.state.get<SharedDockState>();
    WindowSpec main_spec;
    main_spec.label = "main";
    (void)windows->create(main_spec);
    windows->window("main").size = {1200, 100};
    windows->work_area = PhysicalRect{0, 0, 1920, 1080};
    (void)show_listen_window(app, *dock);
    (void)open_context_window_impl(app, *dock);
    (void)show_input_window(app, *dock);
  }
  void forget() {
    events.clear();
    windows->clear_log();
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
