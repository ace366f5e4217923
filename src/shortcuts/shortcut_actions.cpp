/*
 * Turns a press of a bound global shortcut into its action. on_global_shortcut ignores releases
 * and picks by the handler's type: "hide" flips the whole application through HideState, docked
 * and overlay types hide their window when it is visible or else post an open task, and the
 * opacity and suggestion types emit events to all windows. OpeningWindows, shared by every
 * handler, holds a type from the moment its open task is claimed until that task has run on the
 * main loop, so quick repeated presses cannot queue two opens of one window.
 */
#include "shortcuts/shortcut_actions.h"

#include <string_view>

#include "core/log.h"
#include "core/native_events.h"
#include "platform/window_table.h"
#include "shortcuts/shortcut_types.h"
#include "shortcuts/shortcut_window_actions.h"
#include "shortcuts/window_hiding.h"

namespace vorn {
namespace {

auto logger() {
  return log::target(kShortcutsLog);
}

// A failed lock only warns and leaves the state as it was.
void toggle_app_visibility(ShortcutApp& app, HideState& hide_state) {
  auto hidden = hide_state.lock();
  if (!hidden) {
    logger()->warn("Shortcut 'hide': failed to toggle app visibility: {}", hidden.error());
    return;
  }
  // True means the application is hidden now, so it is shown; otherwise it is hidden.
  Status result = **hidden ? app.actions.show_app() : app.actions.hide_app();
  if (!result) logger()->warn("Shortcut 'hide': failed to toggle app visibility: {}", result.error());
  // Flipped whatever the outcome, so that the next press asks for the opposite.
  **hidden = !**hidden;
}

// Starts the open task of `label` unless one started by this type is still running.
void start_open_task(const ShortcutHandler& handler, ShortcutApp& app, std::string_view label) {
  // insert().second is false when the type is already in the set, that is, its window is still
  // opening.
  auto claimed =
      handler.opening->with([&](std::set<std::string>& running) { return running.insert(handler.type).second; });
  if (!claimed) {
    log_shortcut_action_failure(handler.type, fail(claimed.error()));
    return;
  }
  if (!*claimed) {
    logger()->info("Shortcut '{}': its window is still opening", handler.type);
    return;
  }
  // The window work runs on the main loop once this key press is handled; a press that comes before
  // it has run finds the claim taken.
  auto release = [opening = handler.opening, type = handler.type] {
    (void)opening->with([&](std::set<std::string>& running) { running.erase(type); });
  };
  // The label is copied into a string because the view may not outlive the posted task; the claim
  // is released before the failure is logged.
  auto posted = app.windows.main.post([&app, type = handler.type, release, label = std::string(label)] {
    Status result = app.actions.open_window(label);
    release();
    log_shortcut_action_failure(type, result);
  });
  // A task that was never posted never releases its claim, so it is released here or every later
  // press would report "still opening".
  if (!posted) {
    release();
    log_shortcut_action_failure(handler.type, posted);
  }
}

void toggle_docked(const ShortcutHandler& handler, ShortcutApp& app, std::string_view label,
                   Status (*hide)(ShortcutApp&)) {
  // Panel and notes are hidden before the docked window is either hidden or opened.
  hide_panel_and_notes_windows(app.windows);
  if (is_window_visible(app.windows, label))
    log_shortcut_action_failure(handler.type, hide(app));
  else
    start_open_task(handler, app, label);
}

void toggle_overlay(const ShortcutHandler& handler, ShortcutApp& app, std::string_view label,
                    Status (*hide)(ShortcutApp&)) {
  // Unlike toggle_docked, other windows are left as they are.
  if (is_window_visible(app.windows, label))
    log_shortcut_action_failure(handler.type, hide(app));
  else
    start_open_task(handler, app, label);
}

// Hides a docked window through the window layer.
template <Status (ShortcutWindowActions::*hide_window)()>
Status hide_docked(ShortcutApp& app) {
  // A template over the member, so each docked hide fits the plain Status (*)(ShortcutApp&) slot
  // of toggle_docked.
  return (app.actions.*hide_window)();
}

}  // namespace

void on_global_shortcut(const ShortcutHandler& handler, ShortcutApp& app, const KeyCombo&, KeyState state) {
  // Every key state except a release acts.
  if (state == KeyState::released) return;
  const std::string& type = handler.type;
  logger()->info("🔥 Shortcut triggered: {}", type);

  if (type == "hide") {
    toggle_app_visibility(app, *handler.hide_state);
  } else if (type == "listen") {
    toggle_docked(handler, app, label_of(AppWindow::listen), hide_docked<&ShortcutWindowActions::hide_listen_window>);
  } else if (type == "answer") {
    toggle_docked(handler, app, label_of(AppWindow::input), hide_docked<&ShortcutWindowActions::hide_input_window>);
  } else if (type == "context") {
    toggle_docked(handler, app, label_of(AppWindow::context), hide_docked<&ShortcutWindowActions::hide_context_window>);
  } else if (type == "panel") {
    toggle_overlay(handler, app, label_of(AppWindow::panel), hide_panel_window);
  } else if (type == "notes") {
    toggle_overlay(handler, app, label_of(AppWindow::notes), hide_notes_window);
  } else if (type == "opacity") {
    app.windows.events.emit_to_all(native_event::toggle_background_opacity, Json(nullptr));
  } else if (type == "opacity_up") {
    (void)emit_adjust_background_opacity(app, 10);
  } else if (type == "opacity_down") {
    (void)emit_adjust_background_opacity(app, -10);
  } else if (auto number = suggestion_number(type)) {
    // Suggestion numbers are one-based in type names and zero-based in the event: "suggestion1"
    // sends 0, "suggestion4" sends 3; 0 also sends 0 rather than wrapping.
    app.windows.events.emit_to_all(native_event::select_suggestion_by_index, Json(*number == 0 ? 0u : *number - 1));
  } else {
    logger()->warn("Unknown shortcut type triggered: {}", type);
  }
}

// Always succeeds; the status only fits callers that expect one.
Status emit_adjust_background_opacity(ShortcutApp& app, int step) {
  app.windows.events.emit_to_all(native_event::adjust_background_opacity, Json(step));
  return {};
}

void log_shortcut_action_failure(std::string_view type, const Status& result) {
  if (!result) logger()->warn("Shortcut '{}' action failed: {}", type, result.error());
}

}  // namespace vorn
