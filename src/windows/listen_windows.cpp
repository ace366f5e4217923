/*
 * Opens, docks and hides the listen window with its rail and transcript, and hides the settings
 * and notes windows whenever listen opens. Each opener shows an existing window at once, or
 * creates it and posts its first showing to the main queue. That showing places it, runs
 * panel_first_show, then docks it under "main" or attaches it to "listen". The rail and transcript
 * are hidden with listen, and set_listen_window_visible detaches the rail so it stays shown while
 * listen is hidden.
 */
#include "windows/listen_windows.h"

#include "core/log.h"
#include "platform/window_table.h"
#include "windows/dock_layout.h"
#include "windows/panel_window.h"
#include "windows/window_geometry.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr LogicalSize kTranscript = window_info(AppWindow::listen_transcript).size;

// The left edge is 300 left of main's centre and the top is 10 below main. For example, main at x
// 100 with width 800 gives x 200.
void listen_initial_position(WindowGeometry& windows) {
  if (!windows.exists(label_of(AppWindow::main))) return;
  auto main = logical_frame(windows, label_of(AppWindow::main));
  if (!main) return;
  best_effort(windows.set_position(label_of(AppWindow::listen),
                                   LogicalPoint{main->x + main->width / 2 - 300, main->y + main->height + 10}));
}

void listen_first_show(WindowApp& app, SharedDockState& dock) {
  listen_initial_position(app.system);
  panel_first_show(app, label_of(AppWindow::listen));
  // A docking failure is only logged, and the window is still reported visible.
  if (auto docked = dock_window_to_main(app, DockableWindow::listen, dock); !docked)
    log::app()->error("Failed to dock listen window: {}", docked.error());
  emit_window_visibility(app, label_of(AppWindow::listen), true);
}

void listen_redock_task(WindowApp& app, SharedDockState& dock) {
  if (auto docked = dock_window_to_main(app, DockableWindow::listen, dock); !docked)
    log::app()->error("Failed to re-dock listen window on reopen: {}", docked.error());
}

void listen_rail_first_show(WindowApp& app) {
  auto& windows = app.system;
  // Only the compact rect's position is applied, not its size.
  if (auto rect = rail_target_rect(windows, RailMode::compact))
    best_effort(windows.set_position(label_of(AppWindow::listen_rail), LogicalPoint{rect->x, rect->y}));
  panel_first_show(app, label_of(AppWindow::listen_rail));
  // The rail is attached only if "listen" still exists when the task runs.
  if (windows.exists(label_of(AppWindow::listen)))
    attach_child_window(app, label_of(AppWindow::listen), label_of(AppWindow::listen_rail));
}

void listen_transcript_first_show(WindowApp& app) {
  auto& windows = app.system;
  // Only the position is set here, because the height was fixed when the window was created.
  if (auto at = transcript_position(windows))
    best_effort(windows.set_position(label_of(AppWindow::listen_transcript), *at));
  panel_first_show(app, label_of(AppWindow::listen_transcript));
  if (windows.exists(label_of(AppWindow::listen)))
    attach_child_window(app, label_of(AppWindow::listen), label_of(AppWindow::listen_transcript));
}

}  // namespace

void hide_panel_and_notes_windows(WindowApp& app) {
  auto& windows = app.system;
  for (std::string_view label : {label_of(AppWindow::panel), label_of(AppWindow::notes)}) {
    if (!windows.exists(label)) continue;
    // A failed query counts as not visible, so only windows actually hidden here are reported
    // hidden.
    auto visible = windows.is_visible(label);
    if (!visible || !*visible) continue;
    best_effort(windows.hide(label));
    emit_window_visibility(app, label, false);
  }
  // The notes rail is hidden unconditionally through the helper.
  hide_window_by_label(app, label_of(AppWindow::notes_rail));
}

Status show_listen_window(WindowApp& app, SharedDockState& dock) {
  hide_panel_and_notes_windows(app);
  auto& windows = app.system;
  if (windows.exists(label_of(AppWindow::listen))) {
    best_effort(windows.show(label_of(AppWindow::listen)));
    best_effort(windows.focus(label_of(AppWindow::listen)));
    // If the re-dock cannot be queued, the error returns before the visibility event, though the
    // window is already shown.
    VORN_TRY_VOID(app.main.post([&app, &dock] { listen_redock_task(app, dock); }));
    emit_window_visibility(app, label_of(AppWindow::listen), true);
    return {};
  }
  VORN_TRY_VOID(create_panel_window(app, AppWindow::listen));
  // For a new window, docking and the visibility event happen later, in the posted first showing.
  return app.main.post([&app, &dock] { listen_first_show(app, dock); });
}

Status hide_listen_window(WindowApp& app, SharedDockState& dock) {
  // The layout's status is returned only after the rail and transcript are hidden.
  auto hidden = hide_docked_window(app, dock, DockableWindow::listen);
  // The rail and the transcript go with it, whatever the layout made of the rest.
  hide_window_by_label(app, label_of(AppWindow::listen_rail));
  hide_window_by_label(app, label_of(AppWindow::listen_transcript));
  return hidden;
}

Status open_listen_rail_window(WindowApp& app) {
  auto& windows = app.system;
  if (windows.exists(label_of(AppWindow::listen_rail))) {
    best_effort(windows.show(label_of(AppWindow::listen_rail)));
    // An existing rail is shown where it is, without being placed again.
    return {};
  }
  VORN_TRY_VOID(create_panel_window(app, AppWindow::listen_rail));
  return app.main.post([&app] { listen_rail_first_show(app); });
}

void close_listen_rail_window(WindowApp& app) {
  hide_window_by_label(app, label_of(AppWindow::listen_rail));
}

Status open_listen_transcript_window(WindowApp& app) {
  auto& windows = app.system;
  if (windows.exists(label_of(AppWindow::listen_transcript))) {
    // An existing transcript is placed again and resized to listen's current height on every
    // opening, and its width stays fixed.
    if (auto at = transcript_position(windows))
      best_effort(windows.set_position(label_of(AppWindow::listen_transcript), *at));
    if (auto height = listen_height(windows))
      best_effort(windows.set_size(label_of(AppWindow::listen_transcript), LogicalSize{kTranscript.width, *height}));
    best_effort(windows.show(label_of(AppWindow::listen_transcript)));
    return {};
  }
  // Without a measurable listen, a new transcript takes the table's height.
  double height = listen_height(windows).value_or(kTranscript.height);
  VORN_TRY_VOID(create_panel_window(app, AppWindow::listen_transcript, LogicalSize{kTranscript.width, height}));
  return app.main.post([&app] { listen_transcript_first_show(app); });
}

void close_listen_transcript_window(WindowApp& app) {
  hide_window_by_label(app, label_of(AppWindow::listen_transcript));
}

void set_listen_window_visible(WindowApp& app, bool visible) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::listen))) return;
  // Whether the rail exists is checked once and used for both branches.
  bool rail = windows.exists(label_of(AppWindow::listen_rail));
  if (visible) {
    best_effort(windows.show(label_of(AppWindow::listen)));
    if (rail) attach_child_window(app, label_of(AppWindow::listen), label_of(AppWindow::listen_rail));
    return;
  }
  // The rail is detached before listen hides and shown afterwards, so it remains on screen alone.
  if (rail) detach_child_window(app, label_of(AppWindow::listen), label_of(AppWindow::listen_rail));
  best_effort(windows.hide(label_of(AppWindow::listen)));
  if (rail) best_effort(windows.show(label_of(AppWindow::listen_rail)));
}

std::optional<LogicalRect> get_listen_rail_target_rect(WindowApp& app, RailMode mode) {
  auto& windows = app.system;
  return rail_target_rect(windows, mode);
}

Status set_window_frame_on_main(WindowApp& app, std::string_view label, const FrameRequest& request) {
  auto& windows = app.system;
  // Works on any label: it fails when the current frame cannot be read, otherwise it sets the
  // frame merged by atomic_frame.
  auto frame = VORN_TRY(logical_frame(windows, label));
  return windows.set_frame(label, atomic_frame(LogicalRect{frame.x, frame.y, frame.width, frame.height}, request));
}

}  // namespace vorn
