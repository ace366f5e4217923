/*
 * Implements the shortcut window actions on top of the app's window system. Overlay labels are
 * turned into overlay kinds before closing, and open_window dispatches by label to the matching
 * show or open routine. hide_app and show_app work as a pair through hidden_, which records the
 * windows the last hide took off screen so the next show brings back exactly those. While hiding
 * or showing, a failure on one window does not stop the loop; all failures are joined with "; "
 * into one error returned at the end.
 */
#include "shortcuts/window_layer_actions.h"

#include <fmt/format.h>

#include "platform/window_system.h"
#include "platform/window_table.h"
#include "windows/hud_drag.h"
#include "windows/input_windows.h"
#include "windows/listen_windows.h"
#include "windows/notes_rail_window.h"
#include "windows/overlay_windows.h"

namespace vorn {
namespace {

// Turns the optional from overlay_kind_of into a Result so callers can VORN_TRY it; a label that
// names no overlay fails with a message quoting that label.
Result<OverlayKind> overlay_kind(std::string_view label) {
  auto kind = overlay_kind_of(label);
  if (!kind) return fail(fmt::format("\"{}\" is not an overlay window", label));
  return *kind;
}

}  // namespace

Status WindowLayerActions::close_overlay_window(std::string_view label) {
  auto kind = VORN_TRY(overlay_kind(label));
  return ::vorn::close_overlay_window(app_, kind, app_.overlay_memory, app_.dock);
}

Status WindowLayerActions::hide_listen_window() {
  return ::vorn::hide_listen_window(app_, app_.dock);
}

Status WindowLayerActions::hide_input_window() {
  return ::vorn::hide_input_window(app_, app_.dock);
}

Status WindowLayerActions::hide_context_window() {
  return ::vorn::hide_context_window(app_, app_.dock);
}

Status WindowLayerActions::open_window(std::string_view label) {
  // Listen and Notes come with their rails, as their buttons on the bar open them.
  if (label == label_of(AppWindow::listen)) {
    // Listen is shown before its rail is opened; if showing fails, the rail is never opened.
    VORN_TRY_VOID(show_listen_window(app_, app_.dock));
    return open_listen_rail_window(app_);
  }
  if (label == label_of(AppWindow::notes)) {
    // Same order as Listen: the rail opens only after the notes window opened without error.
    VORN_TRY_VOID(open_notes_window_impl(app_, app_.overlay_memory));
    return open_notes_rail_window(app_);
  }
  if (label == label_of(AppWindow::input)) return show_input_window(app_, app_.dock);
  if (label == label_of(AppWindow::context)) return open_context_window_impl(app_, app_.dock);
  if (label == label_of(AppWindow::panel)) return open_panel_window_impl(app_, app_.overlay_memory);
  // Any other label fails and names itself, including labels that exist but are not opened by a
  // shortcut.
  return fail(fmt::format("window \"{}\" is not opened by a shortcut", label));
}

Status WindowLayerActions::hide_app() {
  auto& windows = app_.system;
  std::vector<std::string> hidden;
  std::string failures;
  // Only windows reported visible are hidden; a label whose visibility can't be read is skipped
  // and is not counted as a failure.
  for (const auto& label : windows.labels()) {
    auto visible = windows.is_visible(label);
    if (!visible || !*visible) continue;
    if (auto done = windows.hide(label); !done) {
      failures += (failures.empty() ? "" : "; ") + done.error();
      continue;
    }
    hidden.push_back(label);
  }
  // A second hide in a row (the flag out of step with the screen) keeps the first set to bring back.
  if (!hidden.empty() || hidden_.empty()) hidden_ = std::move(hidden);
  if (!failures.empty()) return fail(failures);
  return {};
}

Status WindowLayerActions::show_app() {
  auto& windows = app_.system;
  // std::exchange empties hidden_ before anything is shown, so a second show with no hide in
  // between restores nothing.
  auto hidden = std::exchange(hidden_, {});
  std::string failures;
  for (const auto& label : hidden) {
    // A window closed since the hide is skipped rather than reported as a failure.
    if (!windows.exists(label)) continue;
    if (auto shown = windows.show(label); !shown) failures += (failures.empty() ? "" : "; ") + shown.error();
  }
  // The bar comes back within reach, with what stands by it.
  follow_the_bar(app_);
  // follow_the_bar has already run even when some shows failed; those failures are reported only
  // after it.
  if (!failures.empty()) return fail(failures);
  return {};
}

}  // namespace vorn
