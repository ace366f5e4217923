#pragma once
// Hiding the windows that the shortcuts toggle; the window commands use the first three as well.
// Main thread.
#include <string_view>

#include "core/app.h"
#include "core/result.h"

namespace vorn {

// A window counts as visible when it exists and its visibility query answers true.
[[nodiscard]] bool is_window_visible(App& app, std::string_view label);

// Hides "panel" and "notes" when visible (each reported hidden), then "notesrail" without a report.
void hide_panel_and_notes_windows(App& app);

// Hides "context" (or "input"), lays out the dock again, reports it hidden, hides its history window.
// A failed layout is returned at once: no report, the history window is left as it was.
[[nodiscard]] Status hide_context_window(App& app);
[[nodiscard]] Status hide_input_window(App& app);

[[nodiscard]] Status hide_panel_window(App& app);
[[nodiscard]] Status hide_notes_window(App& app);

}  // namespace vorn
