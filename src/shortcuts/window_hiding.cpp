#include "shortcuts/window_hiding.h"

#include "platform/window_system.h"
#include "platform/window_table.h"
#include "shortcuts/shortcut_window_actions.h"

namespace vorn {
namespace {

void hide_if_present(App& app, std::string_view label) {
  auto* windows = app.state.get<WindowSystem>();
  if (windows && windows->exists(label)) best_effort(windows->hide(label));
}

Result<ShortcutWindowActions*> window_actions(App& app) {
  auto* actions = app.state.get<ShortcutWindowActions>();
  if (!actions) return fail("window operations are not available");
  return actions;
}

}  // namespace

Status hide_panel_window(App& app) {
  auto* actions = VORN_TRY(window_actions(app));
  return actions->close_overlay_window(label_of(AppWindow::panel));
}

Status hide_notes_window(App& app) {
  hide_if_present(app, label_of(AppWindow::notes_rail));
  auto* actions = VORN_TRY(window_actions(app));
  return actions->close_overlay_window(label_of(AppWindow::notes));
}

}  // namespace vorn
