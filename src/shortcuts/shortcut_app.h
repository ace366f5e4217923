#pragma once
// What the global shortcuts work on: the window layer and the actions it offers them, the hot-key
// facility and the shortcut states. Built once by setup_app (tests build it over their fakes).
#include <memory>

#include "platform/hotkeys.h"
#include "shortcuts/shortcut_state.h"
#include "shortcuts/shortcut_window_actions.h"
#include "windows/window_app.h"

namespace vorn {

struct ShortcutApp {
  ShortcutApp(WindowApp& windows, Hotkeys& hotkeys, ShortcutWindowActions& actions)
      : windows(windows), hotkeys(hotkeys), actions(actions) {}
  ShortcutApp(const ShortcutApp&) = delete;
  ShortcutApp& operator=(const ShortcutApp&) = delete;

  WindowApp& windows;
  Hotkeys& hotkeys;
  ShortcutWindowActions& actions;
  ShortcutMap map;
  std::shared_ptr<HideState> hide_state = std::make_shared<HideState>();
  std::shared_ptr<OpeningWindows> opening = std::make_shared<OpeningWindows>();
};

}  // namespace vorn
