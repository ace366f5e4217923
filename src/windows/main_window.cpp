/*
 * Prepares window "main" at start-up and restyles it later. prepare_main_window makes it
 * transparent, converts it to a panel, shows it and installs its focus handler, then schedules
 * apply_main_window_style once more through a timer whose callback posts to the main thread.
 */
#include "windows/main_window.h"

#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>

#include "platform/window_table.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr std::chrono::milliseconds kFixupDelay{400};

// The window manager restyles a window shortly after its first show; style "main" once more then.
void delayed_window_fixup(WindowApp& app) {
  auto timer = std::make_shared<boost::asio::steady_timer>(app.runtime.io(), kFixupDelay);
  // The lambda captures the shared timer, which keeps it alive until it fires; a cancelled or
  // failed wait skips the restyle.
  timer->async_wait([&app, timer](const boost::system::error_code& ec) {
    if (!ec) (void)app.main.post([&app] { apply_main_window_style(app); });
  });
}

}  // namespace

void prepare_main_window(WindowApp& app) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return;
  make_window_transparent(app, label_of(AppWindow::main));
  // The panel is converted and shown while the activation policy is accessory, and regular is set
  // back right after.
  windows.set_activation_policy(ActivationPolicy::accessory);
  convert_to_panel(app, label_of(AppWindow::main));
  best_effort(windows.show(label_of(AppWindow::main)));
  windows.set_activation_policy(ActivationPolicy::regular);
  install_panel_focus_handler(app, label_of(AppWindow::main));
  delayed_window_fixup(app);
}

void apply_main_window_style(WindowApp& app) {
  auto& windows = app.system;
  if (windows.exists(label_of(AppWindow::main))) make_window_transparent(app, label_of(AppWindow::main));
  reapply_space_behavior(app, label_of(AppWindow::main));
}

}  // namespace vorn
