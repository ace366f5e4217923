#pragma once
// Hiding the windows that the shortcuts toggle (is_window_visible and hide_panel_and_notes_windows come
// from the window layer).
// Main thread.
#include <string_view>

#include "core/app.h"
#include "core/result.h"
#include "windows/listen_windows.h"
#include "windows/window_primitives.h"

namespace vorn {

// Hides "context" (or "input"), lays out the dock again, reports it hidden, hides its history window.
// A failed layout is returned at once: no report, the history window is left as it was.
[[nodiscard]] Status hide_context_window(App& app);
[[nodiscard]] Status hide_input_window(App& app);

[[nodiscard]] Status hide_panel_window(App& app);
[[nodiscard]] Status hide_notes_window(App& app);

}  // namespace vorn
