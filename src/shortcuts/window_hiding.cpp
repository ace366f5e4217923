#include "shortcuts/window_hiding.h"

#include "platform/window_system.h"
#include "shortcuts/shortcut_window_actions.h"

namespace vorn {
namespace {

void hide_if_present(App& app, std::string_view label) {
  auto* windows = app.state.get<WindowSystem>();
  if (windows && windows->exists(label)) (void)windows->hide(label);
}

void report_hidden(App& app, std::string_view label) { emit_window_visibility(app, label, false); }

Result<ShortcutWindowActions*> window_actions(App& app) {
  auto* actions = app.state.get<ShortcutWindowActions>();
  if (!actions) return fail("window operations are not available");
  return actions;
}

Status hide_docked(App& app, std::string_view label, std::string_view history) {
  hide_if_present(app, label);
  auto* actions = VORN_TRY(window_actions(app));
  VORN_TRY_VOID(actions->layout_docked_windows());
  report_hidden(app, label);
  hide_if_present(app, history);
  return {};
}

}  // namespace

Status hide_context_window(App& app) { return hide_docked(app, "context", "contexthistory"); }

Status hide_input_window(App& app) { return hide_docked(app, "input", "inputhistory"); }

Status hide_panel_window(App& app) {
  auto* actions = VORN_TRY(window_actions(app));
  return actions->close_overlay_window("panel");
}

Status hide_notes_window(App& app) {
  hide_if_present(app, "notesrail");
  auto* actions = VORN_TRY(window_actions(app));
  return actions->close_overlay_window("notes");
}

}  // namespace vorn
