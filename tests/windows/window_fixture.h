#pragma once
// The window tests' fixture: the recording desk with helpers to place windows and read events.
#include <gtest/gtest.h>

#include "fakes/recording_desk.h"
#include "windows/dock_state.h"
#include "windows/window_commands.h"

namespace vorn {

struct WindowFixture : ::testing::Test, RecordingDesk {
  SharedDockState& dock() { return app.dock; }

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
