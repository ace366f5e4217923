#include "windows/notes_rail_window.h"

#include "platform/window_table.h"
#include "windows/panel_window.h"
#include "windows/window_geometry.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr std::string_view kRail = label_of(AppWindow::notes_rail);

void move_beside_notes(WindowGeometry& windows) {
  if (auto at = notes_rail_position(windows)) best_effort(windows.set_position(kRail, *at));
}

void notes_rail_first_show(WindowApp& app) {
  auto& windows = app.system;
  panel_first_show(app, kRail);
  move_beside_notes(windows);
  if (windows.exists(label_of(AppWindow::notes))) attach_child_window(app, label_of(AppWindow::notes), kRail);
}

}  // namespace

std::optional<LogicalPoint> notes_rail_position(const WindowGeometry& windows) {
  if (!windows.exists(label_of(AppWindow::notes))) return std::nullopt;
  auto notes = logical_position(windows, label_of(AppWindow::notes));
  if (!notes) return std::nullopt;
  auto rail = logical_size(windows, kRail);
  double width = rail ? rail->width : kNotesRailWidth;
  return LogicalPoint{notes->x - 10 - width, notes->y};
}

Status open_notes_rail_window(WindowApp& app) {
  auto& windows = app.system;
  if (windows.exists(kRail)) {
    // Its height was fixed when it was built: it moves, it is never resized.
    move_beside_notes(windows);
    best_effort(windows.show(kRail));
    return {};
  }
  double height = kNotesRailFallbackHeight;
  if (windows.exists(label_of(AppWindow::notes)))
    if (auto notes = logical_size(windows, label_of(AppWindow::notes))) height = notes->height;
  VORN_TRY_VOID(create_panel_window(app, AppWindow::notes_rail, LogicalSize{kNotesRailWidth, height}));
  return app.main.post([&app] { notes_rail_first_show(app); });
}

}  // namespace vorn
