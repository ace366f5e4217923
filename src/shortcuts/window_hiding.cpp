/*
 * Hides the panel and notes overlays through the app's window actions; for notes, the rail's hide
 * result is passed to best_effort and only closing the notes window decides the returned status.
 */
#include "shortcuts/window_hiding.h"

#include "platform/window_system.h"
#include "platform/window_table.h"
#include "shortcuts/shortcut_window_actions.h"

namespace vorn {

Status hide_panel_window(ShortcutApp& app) {
  return app.actions.close_overlay_window(label_of(AppWindow::panel));
}

Status hide_notes_window(ShortcutApp& app) {
  best_effort(hide_if_present(app.windows.system, label_of(AppWindow::notes_rail)));
  return app.actions.close_overlay_window(label_of(AppWindow::notes));
}

}  // namespace vorn
