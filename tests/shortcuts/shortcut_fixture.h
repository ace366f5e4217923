#pragma once
// An app with the shortcut state over recording hot keys, windows, window actions and events.
#include <gtest/gtest.h>

#include <memory>

#include "core/app.h"
#include "fakes/inline_main_thread.h"
#include "fakes/queued_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_hotkeys.h"
#include "fakes/recording_window_actions.h"
#include "fakes/recording_windows.h"
#include "fakes/test_app.h"
#include "shortcuts/shortcut_app.h"
#include "shortcuts/shortcut_registration.h"

namespace vorn {

// On the queued main thread, posted work waits until the test runs `main.run_pending()`.
template <class Main>
struct BasicShortcutFixture : testing::Test, BasicTestApp<Main> {
  BasicShortcutFixture() : BasicTestApp<Main>(1, 2) {}
  std::shared_ptr<RecordingHotkeys> hotkeys = std::make_shared<RecordingHotkeys>();
  std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();
  std::shared_ptr<RecordingWindowActions> actions = std::make_shared<RecordingWindowActions>(windows);
  WindowApp window_app{this->app, *windows};
  // Over the recording hot keys and actions; a test that needs real ones builds it again in its SetUp.
  std::unique_ptr<ShortcutApp> shortcuts = std::make_unique<ShortcutApp>(window_app, *hotkeys, *actions);

  // Tasks still running use the app: let them finish before it goes.
  void TearDown() override { this->runtime.shutdown(); }

  Status bind(std::string_view type, std::string_view accelerator) {
    return register_shortcut_action(*shortcuts, type, accelerator);
  }
  std::map<std::string, std::string> entries() {
    return *shortcuts->map.with([](auto& m) { return m; });
  }
  void open_window(const std::string& label, bool visible) {
    WindowSpec window_spec;
    window_spec.label = label;
    window_spec.visible = visible;
    ASSERT_TRUE(windows->create(window_spec));
  }
};

using ShortcutFixture = BasicShortcutFixture<InlineMainThread>;

}  // namespace vorn
