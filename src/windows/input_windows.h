#pragma once
// The two dockable chat windows, "input" (Ask) and "context" (Vision): opening them docked under "main",
// hiding them with their history window.
#include "windows/dock_state.h"
#include "windows/window_app.h"

namespace vorn {

// Main thread. The settings and notes windows give way; the window is shown (built on its first
// opening) and docked again by a task queued behind this call.
[[nodiscard]] Status show_input_window(WindowApp& app, SharedDockState& dock);
[[nodiscard]] Status open_context_window_impl(WindowApp& app, SharedDockState& dock);

// Main thread. Hides the window, lays out the dock again, reports the window hidden and hides its
// history window; fails with the layout's text, the window being hidden and reported all the same.
[[nodiscard]] Status hide_input_window(WindowApp& app, SharedDockState& dock);
[[nodiscard]] Status hide_context_window(WindowApp& app, SharedDockState& dock);

}  // namespace vorn
