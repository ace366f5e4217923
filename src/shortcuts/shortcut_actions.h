#pragma once
// What a press of a bound global shortcut does. The facility calls on_global_shortcut on the main thread.
#include <memory>
#include <string>

#include "core/result.h"
#include "platform/hotkeys.h"
#include "shortcuts/shortcut_app.h"

namespace vorn {

inline constexpr const char* kShortcutsLog = "app_lib::shortcuts";

// What each binding owns: its type and the flag that every handler shares.
struct ShortcutHandler {
  std::string type;
  std::shared_ptr<HideState> hide_state;
  std::shared_ptr<OpeningWindows> opening;
};

void on_global_shortcut(const ShortcutHandler& handler, ShortcutApp& app, const KeyCombo& combo, KeyState state);

[[nodiscard]] Status emit_adjust_background_opacity(ShortcutApp& app, int step);

// Warns "Shortcut '{}' action failed: {}" on a failure; nothing on success.
void log_shortcut_action_failure(std::string_view type, const Status& result);

}  // namespace vorn
