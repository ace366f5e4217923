#pragma once
// An app with the recording window system, an inline main thread and the window states registered.
#include <gtest/gtest.h>

#include "core/app.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_windows.h"
#include "windows/dock_state.h"
#include "windows/window_commands.h"

namespace vorn {

struct WindowFixture : ::testing::Test {
  RecordingEvents events;
  Runtime runtime{1, 1};
  InlineMainThread main;
  App app{events, runtime, main};
  std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();

  WindowFixture() {
    app.state.manage<WindowSystem>(windows);
    register_window_states(app);
  }
  SharedDockState& dock() { return *app.state.get<SharedDockState>(); }

  // A visible window at a physical position and size.
  void place(const std::string& label, int x, int y, int width, int height, bool visible = true) {
    if (!windows->exists(label)) {
      WindowSpec window_spec;
      window_spec.label = label;
      window_spec.visible = visible;
      ASSERT_TRUE(windows->create(window_spec));
    }
    auto& w = windows->window(label);
    w.position = {x, y};
    w.size = {width, height};
    w.visible = visible;
  }
  void set_docked(DockableWindow window, bool docked) {
    ASSERT_TRUE(dock().with([&](DockState& s) { s.is_docked(window) = docked; }));
  }
  std::vector<RecordedEvent> named(std::string_view name) const {
    std::vector<RecordedEvent> out;
    for (auto& e : events.events())
      if (e.name == name) out.push_back(e);
    return out;
  }
};

}  // namespace vorn
