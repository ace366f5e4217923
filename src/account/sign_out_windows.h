#pragma once
// The window steps of sign-out, over whatever windows exist.
#include "core/events.h"
#include "core/result.h"
#include "platform/window_system.h"

namespace vorn {

// Hides "listen", "context", "input", "panel", "notes" (each reported hidden to "main") and "help"
// (not reported), then closes every "detached-note-*" window.
[[nodiscard]] Status close_signed_out_windows(WindowSystem& windows, EventSink& events);

}  // namespace vorn
