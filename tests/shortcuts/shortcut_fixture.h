#pragma once
// An app with the shortcut state, recording hot keys, windows, window actions and events.
#include <gtest/gtest.h>

#include <memory>

#include "core/app.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_hotkeys.h"
#include "fakes/recording_window_actions.h"
#include "fakes/recording_windows.h"
#include "fakes/test_app.h"
#include "shortcuts/shortcut_registration.h"
#include "shortcuts/shortcut_state.h"

namespace vorn {

struct ShortcutFixture : testing::Test, TestApp {
  ShortcutFixture() : TestApp(1, 2) {}
  std::shared_ptr<RecordingHotkeys> hotkeys = std::make_shared<RecordingHotkeys>();
  std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();
  std::shared_ptr<RecordingWindowActions> actions = std::make_shared<RecordingWindowActions>(windows);
  ShortcutMap& map = app.state.emplace<ShortcutMap>();
  std::shared_ptr<HideState> hide_state = std::make_shared<HideState>();

  void SetUp() override {
    app.state.manage<Hotkeys>(hotkeys);
    app.state.manage<WindowSystem>(windows);
    app.state.manage<ShortcutWindowActions>(actions);
    app.state.manage<HideState>(hide_state);
  }

  // Open tasks still running use the app: let them finish before it goes.
  void TearDown() override { runtime.shutdown(); }

  Status bind(std::string_view type, std::string_view accelerator) {
    return register_shortcut_action(app, map, hide_state, type, accelerator);
  }
  std::map<std::string, std::string> entries() {
    return *map.with([](auto& m) { return m; });
  }
  void open_window(const std::string& label, bool visible) {
    WindowSpec window_spec;
    window_spec.label = label;
    window_spec.visible = visible;
    ASSERT_TRUE(windows->create(window_spec));
  }
};

}  // namespace vorn
