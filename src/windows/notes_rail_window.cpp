/*
 * Keeps the notes rail window left of "notes" and as tall as it. The position puts the rail's
 * right edge 10 points left of the notes' left edge, level with its top. Fitting corrects the
 * height and then moves the rail. Opening either fits and shows an existing rail, or builds it at
 * the notes' height and posts its first show, which attaches it as a child of "notes".
 */
#include "windows/notes_rail_window.h"

#include <cmath>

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

std::optional<double> notes_height(const WindowGeometry& windows) {
  if (!windows.exists(label_of(AppWindow::notes))) return std::nullopt;
  auto notes = logical_size(windows, label_of(AppWindow::notes));
  if (!notes) return std::nullopt;
  return notes->height;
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
  // Uses the table width when the rail's size cannot be read. Example: notes at x 500 with a rail
  // 40 wide gives x 500 - 10 - 40 = 450.
  double width = rail ? rail->width : kNotesRailWidth;
  return LogicalPoint{notes->x - 10 - width, notes->y};
}

void fit_notes_rail(WindowGeometry& windows) {
  if (!windows.exists(kRail)) return;
  // Where the bar leaves "notes" less room than its own size, "notes" is shrunk: the rail goes along.
  auto height = notes_height(windows);
  auto rail = logical_size(windows, kRail);
  // Height differences of half a point or less are ignored, so rounding alone does not cause a
  // resize.
  if (height && rail && std::abs(rail->height - *height) > 0.5)
    best_effort(windows.set_size(kRail, LogicalSize{rail->width, *height}));
  move_beside_notes(windows);
}

Status open_notes_rail_window(WindowApp& app) {
  auto& windows = app.system;
  if (windows.exists(kRail)) {
    fit_notes_rail(windows);
    best_effort(windows.show(kRail));
    return {};
  }
  double height = notes_height(windows).value_or(kNotesRailFallbackHeight);
  VORN_TRY_VOID(create_panel_window(app, AppWindow::notes_rail, LogicalSize{kNotesRailWidth, height}));
  // The first show runs later on the main thread, after the build; a failed post is returned to
  // the caller.
  return app.main.post([&app] { notes_rail_first_show(app); });
}

}  // namespace vorn
