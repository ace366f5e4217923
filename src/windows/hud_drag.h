#pragma once
// The launcher bar drags window "main" itself: the page reports the pointer, and "main" moves so that
// the pointer keeps the offset it had from the window's top-left corner at the press. Windows attached
// to "main" follow it.
#include <optional>
#include <string_view>

#include "core/guarded.h"
#include "core/result.h"
#include "platform/window_system.h"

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
// Also takes the windows placed by the bar to their places by where it now stands.
[[nodiscard]] Status hud_drag_end(WindowApp& app, HudDragState& drag);
// The bar comes back whole onto the work area; the docked row and the overlay shown go where the rule
// puts them by the bar as it stands now: after a move, each may have followed it off the screen.
void follow_the_bar(WindowApp& app);
void apply_transparency(WindowApp& app);

// Whether the physical point lies on the monitor that holds the window.
[[nodiscard]] bool on_monitor_of(const WindowGeometry& windows, std::string_view label, double x, double y);
// The nearest position to `to` where the window lies whole on its monitor's work area (its top left
// corner on it when it is larger); `to` itself when the work area or the size is not known.
[[nodiscard]] PhysicalPoint within_work_area(const WindowGeometry& windows, std::string_view label, PhysicalPoint to);

}  // namespace vorn
