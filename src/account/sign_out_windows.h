#pragma once
// The window steps of sign-out, over whatever windows exist.
#include "core/result.h"

namespace vorn {

struct App;

// Hides "listen", "context", "input", "panel", "notes" (each reported hidden to "main") and "help"
// (not reported), then closes every "detached-note-*" window.
[[nodiscard]] Status close_signed_out_windows(App& app);

// Forgets which overlay windows to restore and lays out the docked windows again. The dock and
// overlay memory belong to the window layer; until it keeps them there is nothing to reset.
[[nodiscard]] Status reset_dock_and_overlay_memory(App& app);

}  // namespace vorn
