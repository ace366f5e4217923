/*
 * Opens, places and hides the brightness popover beside "main". An existing popover is moved and
 * shown at once. A new one is created, and its first showing is posted to the main queue, where it
 * is placed, shown through panel_first_show and attached to "main". Both paths place it with
 * hub_brightness_position.
 */
#include "windows/hub_brightness_window.h"

#include "platform/window_table.h"
#include "windows/panel_window.h"
#include "windows/window_geometry.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr std::string_view kPopover = label_of(AppWindow::hub_brightness);

void move_beside_main(WindowGeometry& windows, double content_center_y) {
  // When no position can be computed, the popover stays where it is, and a failed move is ignored.
  if (auto at = hub_brightness_position(windows, content_center_y)) best_effort(windows.set_position(kPopover, *at));
}

// Placed before it is first shown; it never takes focus.
void hub_brightness_first_show(WindowApp& app, double content_center_y) {
  auto& windows = app.system;
  move_beside_main(windows, content_center_y);
  panel_first_show(app, kPopover);
  if (windows.exists(label_of(AppWindow::main))) attach_child_window(app, label_of(AppWindow::main), kPopover);
}

}  // namespace

std::optional<LogicalPoint> hub_brightness_position(const WindowGeometry& windows, double content_center_y) {
  if (!windows.exists(label_of(AppWindow::main))) return std::nullopt;
  auto main = logical_frame(windows, label_of(AppWindow::main));
  if (!main) return std::nullopt;
  // The popover sits 4 right of main's right edge, with its vertical middle at main's top plus
  // content_center_y. For example, main at x 100 with width 600 gives x 704.
  return LogicalPoint{main->x + main->width + 4, main->y + content_center_y - kHubBrightnessHeight / 2};
}

Status open_hub_brightness_window(WindowApp& app, double content_center_y) {
  auto& windows = app.system;
  if (windows.exists(kPopover)) {
    move_beside_main(windows, content_center_y);
    best_effort(windows.show(kPopover));
    return {};
  }
  VORN_TRY_VOID(create_panel_window(app, AppWindow::hub_brightness));
  // The task captures app by reference, so app must outlive the queued task.
  return app.main.post([&app, content_center_y] { hub_brightness_first_show(app, content_center_y); });
}

void close_hub_brightness_window(WindowApp& app) {
  hide_window_by_label(app, kPopover);
}

}  // namespace vorn
