#include "windows/main_window.h"

#include <fmt/format.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <system_error>
#include <thread>

#include "core/fatal.h"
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
  if (!windows || !windows->exists("main")) return;
  make_window_transparent(app, "main");
  windows->set_activation_policy(ActivationPolicy::accessory);
  convert_to_panel(app, "main");
  (void)windows->show("main");
  windows->set_activation_policy(ActivationPolicy::regular);
  install_panel_focus_handler(app, "main");
  delayed_window_fixup(app);
}

void apply_main_window_style(App& app) {
  auto* windows = window_system(app);
  if (windows && windows->exists("main")) make_window_transparent(app, "main");
  reapply_space_behavior(app, "main");
}

}  // namespace vorn
