#include "windows/main_window.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>
#include <thread>

#include "core/fatal.h"
#include "platform/window_table.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr std::chrono::milliseconds kFixupDelay{400};

void sleep_through_signals(std::chrono::milliseconds delay) {
  timespec left{static_cast<time_t>(delay.count() / 1000), static_cast<long>(delay.count() % 1000) * 1'000'000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

// The window manager restyles a window shortly after its first show; style "main" once more then.
void delayed_window_fixup(App& app) {
  try {
    std::thread([&app] {
      sleep_through_signals(kFixupDelay);
      (void)app.main.post([&app] { apply_main_window_style(app); });
    }).detach();
  } catch (const std::system_error& e) {
    fatal(fmt::format("failed to spawn thread: {}", e.what()));
  }
}

}  // namespace

void prepare_main_window(App& app) {
  auto* windows = window_system(app);
  if (!windows || !windows->exists(label_of(AppWindow::main))) return;
  make_window_transparent(app, label_of(AppWindow::main));
  windows->set_activation_policy(ActivationPolicy::accessory);
  convert_to_panel(app, label_of(AppWindow::main));
  best_effort(windows->show(label_of(AppWindow::main)));
  windows->set_activation_policy(ActivationPolicy::regular);
  install_panel_focus_handler(app, label_of(AppWindow::main));
  delayed_window_fixup(app);
}

void apply_main_window_style(App& app) {
  auto* windows = window_system(app);
  if (windows && windows->exists(label_of(AppWindow::main))) make_window_transparent(app, label_of(AppWindow::main));
  reapply_space_behavior(app, label_of(AppWindow::main));
}

}  // namespace vorn
