#pragma once
// The window steps of sign-out, over whatever windows exist.
#include <functional>

#include "core/result.h"

namespace vorn {

struct App;

// Hides "listen", "context", "input", "panel", "notes" (each reported hidden to "main") and "help"
// (not reported), then closes every "detached-note-*" window.
[[nodiscard]] Status close_signed_out_windows(App& app);

// The window layer's re-layout of the docked windows, registered by it at start-up.
struct DockRelayout {
  std::function<Status(App&)> relayout;
};

// Lays out the docked windows again; its error text fails the sign-out.
[[nodiscard]] Status relayout_dock_after_sign_out(App& app);

// The window layer's forgetting of the windows an overlay put aside, registered by it at start-up.
struct OverlayMemoryReset {
  std::function<Status(App&)> clear;
};

// After it, closing an overlay brings nothing back; a broken lock of the record fails the sign-out.
[[nodiscard]] Status clear_overlay_memory_after_sign_out(App& app);

}  // namespace vorn
