#pragma once
// Hiding the overlay windows that the shortcuts toggle (is_window_visible and hide_panel_and_notes_windows
// come from the window layer).
// Main thread.
#include <string_view>

#include "core/result.h"
#include "shortcuts/shortcut_app.h"
#include "windows/listen_windows.h"
#include "windows/window_primitives.h"

namespace vorn {

[[nodiscard]] Status hide_panel_window(ShortcutApp& app);
[[nodiscard]] Status hide_notes_window(ShortcutApp& app);

}  // namespace vorn
