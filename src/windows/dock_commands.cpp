/*
 * Turns a drag reported by a page into native window moves and dock changes, with all three calls
 * working on the shared dock state. dock_drag_start records where the pointer grabbed the window,
 * plus the window's size and main's position and size. dock_drag_move ignores any window other
 * than the one being dragged, moves it under the pointer, and docks or undocks it when it crosses
 * the zone around main. dock_drag_end clears the drag and lays out the docked windows. Each step
 * tells the main page about the zone.
 */
#include "windows/dock_commands.h"

#include <fmt/format.h>

#include "core/native_events.h"
#include "platform/window_table.h"
#include "windows/dock_layout.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

std::string quoted_not_found(std::string_view label) {
  return fmt::format("window '{}' not found", label);
}

}  // namespace

// Tests overlap with main grown by the margin on every side. With main at x 100 and width 400, a
// 200-wide window passes horizontally for any x from -150 to 550.
bool in_dock_zone(DockDrag p, DockDrag size, DockDrag main_p, DockDrag main_size) {
  return p.x + size.x >= main_p.x - kDockZoneMargin && p.x <= main_p.x + main_size.x + kDockZoneMargin &&
         p.y + size.y >= main_p.y - kDockZoneMargin && p.y <= main_p.y + main_size.y + kDockZoneMargin;
}

void emit_dock_zone_changed(WindowApp& app, DockableWindow window, bool in_zone, bool is_docked, bool drag_ended) {
  try {
    app.events.emit_to(
        label_of(AppWindow::main), native_event::dock_zone_changed,
        Json{
            {"windowType", label_of(window)}, {"inZone", in_zone}, {"isDocked", is_docked}, {"dragEnded", drag_ended}});
  } catch (const std::exception&) {
    // The launcher bar only highlights the zone; a lost event changes nothing here.
  }
}

Result<Json> dock_get_state(SharedDockState& dock) {
  auto docked = VORN_TRY(dock.with([](DockState& s) { return s.docked; }));
  // Indexes 0, 1 and 2 follow DockableWindow's order: context, input, listen.
  return Json{{label_of(AppWindow::context), docked[0]},
              {label_of(AppWindow::input), docked[1]},
              {label_of(AppWindow::listen), docked[2]}};
}

Status dock_drag_start(WindowApp& app, SharedDockState& dock, DockableWindow window, double mouse_x, double mouse_y) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return fail("main window not found");
  auto label = label_of(window);
  if (!windows.exists(label)) return fail(quoted_not_found(label));
  auto position = VORN_TRY(windows.outer_position(label));
  auto size = VORN_TRY(windows.inner_size(label));
  auto main_position = VORN_TRY(windows.outer_position(label_of(AppWindow::main)));
  auto main_size = VORN_TRY(windows.inner_size(label_of(AppWindow::main)));
  // Geometry is captured once here, so every move is tested against the sizes at drag start rather
  // than live ones.
  return dock.with([&](DockState& s) {
    s.grab_offset = {mouse_x - position.x, mouse_y - position.y};
    s.window_size = {double(size.width), double(size.height)};
    s.main_position = {double(main_position.x), double(main_position.y)};
    s.main_size = {double(main_size.width), double(main_size.height)};
    s.dragging = window;
  });
}

Status dock_drag_move(WindowApp& app, SharedDockState& dock, DockableWindow window, double mouse_x, double mouse_y) {
  // The state is copied out, so the window calls below run outside dock.with. A move for a window
  // that is not being dragged does nothing and succeeds.
  auto drag = VORN_TRY(dock.with([&](DockState& s) -> std::optional<DockState> {
    if (s.dragging != window) return std::nullopt;
    return s;
  }));
  if (!drag) return {};

  auto& windows = app.system;
  auto label = label_of(window);
  if (!windows.exists(label)) return fail(quoted_not_found(label));
  // The offset was taken where the page saw the press; the window follows the pointer from there.
  auto [x, y] = app.drag_pointer(mouse_x, mouse_y);
  // Subtracting the grab offset keeps the pointer on the same spot of the window: a pointer at 500
  // with an offset of 30 puts the window at 470.
  DockDrag to{x - drag->grab_offset.x, y - drag->grab_offset.y};
  VORN_TRY_VOID(windows.set_position(label, PhysicalPoint{saturating_round(to.x), saturating_round(to.y)}));
  bool in_zone = in_dock_zone(to, drag->window_size, drag->main_position, drag->main_size);

  enum class Change { none, attach, detach };
  auto change = Change::none;
  // Only crossing the zone's edge flips the docked flag. The check and the flip happen in one
  // dock.with call; staying inside or outside changes nothing.
  bool is_docked = VORN_TRY(dock.with([&](DockState& s) {
    bool& docked = s.is_docked(window);
    if (!docked && in_zone) change = Change::attach;
    if (docked && !in_zone) change = Change::detach;
    if (change != Change::none) docked = !docked;
    return docked;
  }));
  // The flag changes even when main is gone; only attaching or detaching waits for main.
  if (change != Change::none && windows.exists(label_of(AppWindow::main))) {
    if (change == Change::attach)
      attach_child_window(app, label_of(AppWindow::main), label);
    else
      detach_child_window(app, label_of(AppWindow::main), label);
  }
  emit_dock_zone_changed(app, window, in_zone, is_docked, false);
  return {};
}

Status dock_drag_end(WindowApp& app, SharedDockState& dock, DockableWindow window) {
  bool is_docked = VORN_TRY(dock.with([&](DockState& s) {
    s.dragging.reset();
    return s.is_docked(window);
  }));
  // The end event reports inZone false whatever the last position was.
  emit_dock_zone_changed(app, window, false, is_docked, true);
  return layout_docked_windows(app, dock);
}

}  // namespace vorn
