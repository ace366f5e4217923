#pragma once
// Docking by drag: the pages report pointer positions, the native side moves the window and tests it
// against the zone around "main".
#include "core/json.h"
#include "windows/dock_state.h"
#include "windows/window_app.h"

namespace vorn {

inline constexpr double kDockZoneMargin = 50;

// All in physical pixels; edges of the grown rectangle of "main" count as inside.
bool in_dock_zone(DockDrag position, DockDrag window_size, DockDrag main_position, DockDrag main_size);
void emit_dock_zone_changed(WindowApp& app, DockableWindow window, bool in_zone, bool is_docked, bool drag_ended);

[[nodiscard]] Result<Json> dock_get_state(SharedDockState& dock);
[[nodiscard]] Status dock_drag_start(WindowApp& app, SharedDockState& dock, DockableWindow window, double mouse_x,
                                     double mouse_y);
[[nodiscard]] Status dock_drag_move(WindowApp& app, SharedDockState& dock, DockableWindow window, double mouse_x,
                                    double mouse_y);
[[nodiscard]] Status dock_drag_end(WindowApp& app, SharedDockState& dock, DockableWindow window);

}  // namespace vorn
