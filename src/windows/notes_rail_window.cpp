#include "windows/notes_rail_window.h"

#include "windows/panel_window.h"
#include "windows/window_geometry.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr const char* kRail = "notesrail";

void move_beside_notes(WindowSystem& windows) {
  if (auto at = notes_rail_position(windows)) (void)windows.set_position(kRail, *at);
}

void notes_rail_first_show(App& app) {
  auto* windows = window_system(app);
  if (!windows) return;
  panel_first_show(app, kRail);
  move_beside_notes(*windows);
  if (windows->exists("notes")) attach_child_window(app, "notes", kRail);
}

}  // namespace

std::optional<LogicalPoint> notes_rail_position(const WindowSystem& windows) {
  if (!windows.exists("notes")) return std::nullopt;
  auto notes = logical_position(windows, "notes");
  if (!notes) return std::nullopt;
  auto rail = logical_size(windows, kRail);
  double width = rail ? rail->width : kNotesRailWidth;
  return LogicalPoint{notes->x - 10 - width, notes->y};
}

Status open_notes_rail_window(App& app) {
  auto* windows = window_system(app);
  if (windows && windows->exists(kRail)) {
    // Its height was fixed when it was built: it moves, it is never resized.
    move_beside_notes(*windows);
    (void)windows->show(kRail);
    return {};
  }
  double height = kNotesRailFallbackHeight;
  if (windows && windows->exists("notes"))
    if (auto notes = logical_size(*windows, "notes")) height = notes->height;
  VORN_TRY_VOID(create_panel_window(app, kRail, kRail, kNotesRailWidth, height));
  return app.main.post([&app] { notes_rail_first_show(app); });
}

}  // namespace vorn
