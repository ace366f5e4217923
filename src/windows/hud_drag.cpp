#include "windows/hud_drag.h"

#include "platform/window_table.h"
#include "windows/dock_layout.h"
#include "windows/window_app.h"
#include "windows/window_primitives.h"

namespace vorn {

Status hud_drag_start(WindowApp& app, HudDragState& drag, double mouse_x, double mouse_y) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return fail(kMainNotFound);
  auto at = VORN_TRY(windows.outer_position(label_of(AppWindow::main)));
  return drag.with([&](std::optional<HudOffset>& offset) { offset = HudOffset{mouse_x - at.x, mouse_y - at.y}; });
}

Status hud_drag_move(WindowApp& app, HudDragState& drag, double mouse_x, double mouse_y) {
  auto offset = VORN_TRY(drag.with([](std::optional<HudOffset>& held) { return held; }));
  if (!offset) return {};
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return fail(kMainNotFound);
  return windows.set_position(label_of(AppWindow::main), PhysicalPoint{saturating_round(mouse_x - offset->x),
                                                                       saturating_round(mouse_y - offset->y)});
}

Status hud_drag_end(HudDragState& drag) {
  return drag.with([](std::optional<HudOffset>& offset) { offset.reset(); });
}

void apply_transparency(WindowApp& app) {
  auto& windows = app.system;
  if (windows.exists(label_of(AppWindow::main))) make_window_transparent(app, label_of(AppWindow::main));
}

}  // namespace vorn
