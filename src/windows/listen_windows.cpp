#include "windows/listen_windows.h"

#include "core/log.h"
#include "windows/dock_layout.h"
#include "windows/panel_window.h"
#include "windows/window_geometry.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr double kListenWidth = 600, kListenHeight = 400;
constexpr double kRailWidth = 48, kRailHeight = 230;
constexpr double kTranscriptWidth = 320, kTranscriptFallbackHeight = 420;

void listen_initial_position(WindowSystem& windows) {
  if (!windows.exists("main")) return;
  auto main = logical_frame(windows, "main");
  if (!main) return;
  (void)windows.set_position("listen", LogicalPoint{main->x + main->width / 2 - 300, main->y + main->height + 10});
}

void listen_first_show(App& app, SharedDockState& dock) {
  if (auto* windows = window_system(app)) listen_initial_position(*windows);
  panel_first_show(app, "listen");
  if (auto docked = dock_window_to_main(app, DockableWindow::listen, dock); !docked)
    log::app()->error("Failed to dock listen window: {}", docked.error());
  emit_window_visibility(app, "listen", true);
}

void listen_redock_task(App& app, SharedDockState& dock) {
  if (auto docked = dock_window_to_main(app, DockableWindow::listen, dock); !docked)
    log::app()->error("Failed to re-dock listen window on reopen: {}", docked.error());
}

void listen_rail_first_show(App& app) {
  auto* windows = window_system(app);
  if (!windows) return;
  if (auto rect = rail_target_rect(*windows, RailMode::compact))
    (void)windows->set_position("listenrail", LogicalPoint{rect->x, rect->y});
  panel_first_show(app, "listenrail");
  if (windows->exists("listen")) attach_child_window(app, "listen", "listenrail");
}

void listen_transcript_first_show(App& app) {
  auto* windows = window_system(app);
  if (!windows) return;
  if (auto at = transcript_position(*windows)) (void)windows->set_position("listentranscript", *at);
  panel_first_show(app, "listentranscript");
  if (windows->exists("listen")) attach_child_window(app, "listen", "listentranscript");
}

}  // namespace

void hide_panel_and_notes_windows(App& app) {
  auto* windows = window_system(app);
  if (!windows) return;
  for (std::string_view label : {"panel", "notes"}) {
    if (!windows->exists(label)) continue;
    auto visible = windows->is_visible(label);
    if (!visible || !*visible) continue;
    (void)windows->hide(label);
    emit_window_visibility(app, label, false);
  }
  hide_window_by_label(app, "notesrail");
}

Status show_listen_window(App& app, SharedDockState& dock) {
  hide_panel_and_notes_windows(app);
  auto* windows = window_system(app);
  if (windows && windows->exists("listen")) {
    (void)windows->show("listen");
    (void)windows->focus("listen");
    VORN_TRY_VOID(app.main.post([&app, &dock] { listen_redock_task(app, dock); }));
    emit_window_visibility(app, "listen", true);
    return {};
  }
  VORN_TRY_VOID(create_panel_window(app, "listen", "listen", kListenWidth, kListenHeight));
  return app.main.post([&app, &dock] { listen_first_show(app, dock); });
}

Status hide_listen_window(App& app, SharedDockState& dock) {
  hide_window_by_label(app, "listen");
  VORN_TRY_VOID(layout_docked_windows(app, dock));
  emit_window_visibility(app, "listen", false);
  hide_window_by_label(app, "listenrail");
  hide_window_by_label(app, "listentranscript");
  return {};
}

Status open_listen_rail_window(App& app) {
  auto* windows = window_system(app);
  if (windows && windows->exists("listenrail")) {
    (void)windows->show("listenrail");
    return {};
  }
  VORN_TRY_VOID(create_panel_window(app, "listenrail", "listenrail", kRailWidth, kRailHeight));
  return app.main.post([&app] { listen_rail_first_show(app); });
}

void close_listen_rail_window(App& app) {
  hide_window_by_label(app, "listenrail");
}

Status open_listen_transcript_window(App& app) {
  auto* windows = window_system(app);
  if (windows && windows->exists("listentranscript")) {
    if (auto at = transcript_position(*windows)) (void)windows->set_position("listentranscript", *at);
    if (auto height = listen_height(*windows))
      (void)windows->set_size("listentranscript", LogicalSize{kTranscriptWidth, *height});
    (void)windows->show("listentranscript");
    return {};
  }
  double height = windows ? listen_height(*windows).value_or(kTranscriptFallbackHeight) : kTranscriptFallbackHeight;
  VORN_TRY_VOID(create_panel_window(app, "listentranscript", "listentranscript", kTranscriptWidth, height));
  return app.main.post([&app] { listen_transcript_first_show(app); });
}

void close_listen_transcript_window(App& app) {
  hide_window_by_label(app, "listentranscript");
}

void set_listen_window_visible(App& app, bool visible) {
  auto* windows = window_system(app);
  if (!windows || !windows->exists("listen")) return;
  bool rail = windows->exists("listenrail");
  if (visible) {
    (void)windows->show("listen");
    if (rail) attach_child_window(app, "listen", "listenrail");
    return;
  }
  if (rail) detach_child_window(app, "listen", "listenrail");
  (void)windows->hide("listen");
  if (rail) (void)windows->show("listenrail");
}

std::optional<LogicalRect> get_listen_rail_target_rect(App& app, RailMode mode) {
  auto* windows = window_system(app);
  if (!windows) return std::nullopt;
  return rail_target_rect(*windows, mode);
}

Status set_window_frame_on_main(App& app, std::string_view label, const FrameRequest& request) {
  auto* windows = window_system(app);
  if (!windows) return fail(window_not_found(label));
  auto frame = VORN_TRY(logical_frame(*windows, label));
  return windows->set_frame(label, atomic_frame(LogicalRect{frame.x, frame.y, frame.width, frame.height}, request));
}

}  // namespace vorn
