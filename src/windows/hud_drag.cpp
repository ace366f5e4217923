#include "windows/hud_drag.h"

#include <algorithm>

#include "platform/window_table.h"
#include "windows/dock_layout.h"
#include "windows/overlay_windows.h"
#include "windows/window_app.h"
#include "windows/window_geometry.h"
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
  // The offset was taken where the page saw the press; the bar follows the pointer from there.
  auto [x, y] = app.drag_pointer(mouse_x, mouse_y);
  PhysicalPoint to{saturating_round(x - offset->x), saturating_round(y - offset->y)};
  // The bar stays whole on the work area; a pointer on another monitor takes it over there, and the work
  // area there holds it once the bar stands more on that monitor than on this one.
  if (on_monitor_of(windows, label_of(AppWindow::main), x, y))
    to = within_work_area(windows, label_of(AppWindow::main), to);
  return windows.set_position(label_of(AppWindow::main), to);
}

bool on_monitor_of(const WindowGeometry& windows, std::string_view label, double x, double y) {
  auto monitor = windows.current_monitor(label);
  if (!monitor || !*monitor) return false;
  const auto& m = **monitor;
  return x >= m.position.x && x < double(m.position.x) + m.size.width && y >= m.position.y &&
         y < double(m.position.y) + m.size.height;
}

PhysicalPoint within_work_area(const WindowGeometry& windows, std::string_view label, PhysicalPoint to) {
  auto area = windows.monitor_work_area(label);
  auto size = windows.outer_size(label);
  if (!area || !*area || !size) return to;
  const auto& a = **area;
  auto kept = [](int at, int length, int low, int extent) {
    return std::max(low, std::min(at, low + extent - length));
  };
  return {kept(to.x, size->width, a.x, a.width), kept(to.y, size->height, a.y, a.height)};
}

Status hud_drag_end(WindowApp& app, HudDragState& drag) {
  VORN_TRY_VOID(drag.with([](std::optional<HudOffset>& offset) { offset.reset(); }));
  follow_the_bar(app);
  return {};
}

void follow_the_bar(WindowApp& app) {
  auto& windows = app.system;
  auto label = label_of(AppWindow::main);
  if (!windows.exists(label)) return;
  // A bar left off the work area (by a drag on another monitor, or a monitor gone) comes back whole.
  if (auto at = windows.outer_position(label)) {
    auto inside = within_work_area(windows, label, *at);
    if (inside.x != at->x || inside.y != at->y) best_effort(windows.set_position(label, inside));
  }
  best_effort(layout_docked_windows(app, app.dock));
  auto main = logical_frame(windows, label);
  if (!main) return;
  for (auto kind : {OverlayKind::panel, OverlayKind::notes, OverlayKind::help})
    if (is_window_visible(app, label_of(overlay_window(kind)))) best_effort(place_overlay(app, kind, *main));
}

void apply_transparency(WindowApp& app) {
  auto& windows = app.system;
  if (windows.exists(label_of(AppWindow::main))) make_window_transparent(app, label_of(AppWindow::main));
}

}  // namespace vorn
