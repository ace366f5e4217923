#pragma once
// The window operations that the shortcut actions call and that the window layer owns: the docked and
// overlay windows, the window openers and the hiding of the whole application. Handed to the shortcuts by setup_app.
// Visibility and plain hiding go through WindowSystem directly.
#include <string_view>

#include "core/result.h"

namespace vorn {

struct ShortcutWindowActions {
  virtual ~ShortcutWindowActions() = default;
  // Main thread.
  // Hides overlay window "panel" or "notes", reports it hidden, brings back what it had put aside.
  [[nodiscard]] virtual Status close_overlay_window(std::string_view label) = 0;
  // Hides window "listen", lays out the dock again and reports "listen" hidden.
  [[nodiscard]] virtual Status hide_listen_window() = 0;
  // Hides window "input" (or "context") and its history window, lays out the dock again, reports it hidden.
  [[nodiscard]] virtual Status hide_input_window() = 0;
  [[nodiscard]] virtual Status hide_context_window() = 0;
  [[nodiscard]] virtual Status hide_app() = 0;
  [[nodiscard]] virtual Status show_app() = 0;
  // Shows or creates "listen", "input", "context", "panel" or "notes".
  [[nodiscard]] virtual Status open_window(std::string_view label) = 0;
};

}  // namespace vorn
