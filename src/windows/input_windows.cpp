#include "windows/input_windows.h"

#include <chrono>

#include "core/log.h"
#include "core/main_thread.h"
#include "platform/window_table.h"
#include "windows/dock_layout.h"
#include "windows/listen_windows.h"
#include "windows/panel_window.h"
#include "windows/window_geometry.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr double kGapUnderMain = 10;

struct ChatWindow {
  DockableWindow dockable;
  AppWindow window;
  std::string_view label;
  std::string_view history;
};

constexpr ChatWindow kInput{DockableWindow::input, AppWindow::input, label_of(AppWindow::input),
                            label_of(AppWindow::input_history)};
constexpr ChatWindow kContext{DockableWindow::context, AppWindow::context, label_of(AppWindow::context),
                              label_of(AppWindow::context_history)};

// What the pages hear is what the screen shows, even when a request above was refused.
void report_visibility(WindowApp& app, std::string_view label) {
  emit_window_visibility(app, label, is_window_visible(app, label));
}

// Centred under "main", 10 below it.
void initial_position(WindowGeometry& windows, std::string_view label) {
  double width = window_info(AppWindow::input).size.width;
  if (!windows.exists(label_of(AppWindow::main))) return;
  auto main = logical_frame(windows, label_of(AppWindow::main));
  if (!main) return;
  best_effort(windows.set_position(
      label, LogicalPoint{main->x + main->width / 2 - width / 2, main->y + main->height + kGapUnderMain}));
}

void first_show(WindowApp& app, SharedDockState& dock, const ChatWindow& chat) {
  initial_position(app.system, chat.label);
  panel_first_show(app, chat.label);
  if (auto docked = dock_window_to_main(app, chat.dockable, dock); !docked)
    log::app()->error("Failed to dock {} window: {}", chat.label, docked.error());
  report_visibility(app, chat.label);
}

// A window dragged out of the dock goes back into it on every opening.
void redock(WindowApp& app, SharedDockState& dock, const ChatWindow& chat) {
  if (auto docked = dock_window_to_main(app, chat.dockable, dock); !docked)
    log::app()->error("Failed to re-dock {} window on reopen: {}", chat.label, docked.error());
}

Status show_chat_window(WindowApp& app, SharedDockState& dock, const ChatWindow& chat) {
  hide_panel_and_notes_windows(app);
  auto& windows = app.system;
  if (windows.exists(chat.label)) {
    best_effort(windows.show(chat.label));
    best_effort(windows.focus(chat.label));
    auto queued = app.main.post([&app, &dock, chat] { redock(app, dock, chat); });
    // Shown whether or not the re-dock could be queued: the pages must know either way.
    report_visibility(app, chat.label);
    return queued;
  }
  VORN_TRY_VOID(create_panel_window(app, chat.window));
  return app.main.post([&app, &dock, chat] { first_show(app, dock, chat); });
}

Status hide_chat_window(WindowApp& app, SharedDockState& dock, const ChatWindow& chat) {
  auto hidden = hide_docked_window(app, dock, chat.dockable);
  // Its history goes with it, whatever the layout made of the rest.
  hide_window_by_label(app, chat.history);
  return hidden;
}

}  // namespace

Status show_input_window(WindowApp& app, SharedDockState& dock) {
  return show_chat_window(app, dock, kInput);
}

Status open_context_window_impl(WindowApp& app, SharedDockState& dock) {
  return show_chat_window(app, dock, kContext);
}

Status hide_input_window(WindowApp& app, SharedDockState& dock) {
  return hide_chat_window(app, dock, kInput);
}

Status hide_context_window(WindowApp& app, SharedDockState& dock) {
  return hide_chat_window(app, dock, kContext);
}

}  // namespace vorn
