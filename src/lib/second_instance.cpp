/*
 * On a later launch, shows and focuses the main window, but leaves it alone while a sign-in,
 * permissions or update window exists, or when no main window exists.
 */
#include "lib/second_instance.h"

#include "platform/window_system.h"
#include "platform/window_table.h"

namespace vorn {

void second_instance_handler(WindowSystem& windows, const std::vector<std::string>&, const std::string&) {
  for (auto modal : {AppWindow::auth, AppWindow::permissions, AppWindow::update})
    if (windows.exists(label_of(modal))) return;
  if (!windows.exists(label_of(AppWindow::main))) return;
  best_effort(windows.show(label_of(AppWindow::main)));
  best_effort(windows.focus(label_of(AppWindow::main)));
}

}  // namespace vorn
