#pragma once
// The launcher bar drags window "main" itself: the page reports the pointer, and "main" moves so that
// the pointer keeps the offset it had from the window's top-left corner at the press. Windows attached
// to "main" follow it.
#include <optional>

#include "core/guarded.h"
#include "core/result.h"

namespace vorn {

struct WindowApp;

struct HudOffset {
  double x = 0, y = 0;  // physical pixels
};

// Absent while no drag is under way; registered at start-up as absent.
using HudDragState = Guarded<std::optional<HudOffset>>;

// Main thread. Pointer positions are screen positions in physical pixels.
[[nodiscard]] Status hud_drag_start(WindowApp& app, HudDragState& drag, double mouse_x, double mouse_y);
[[nodiscard]] Status hud_drag_move(WindowApp& app, HudDragState& drag, double mouse_x, double mouse_y);
[[nodiscard]] Status hud_drag_end(HudDragState& drag);
void apply_transparency(WindowApp& app);

}  // namespace vorn
