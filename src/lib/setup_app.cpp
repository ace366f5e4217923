#include "lib/setup_app.h"

#include <cerrno>
#include <ctime>
#include <system_error>
#include <thread>

#include "account/account_commands.h"
#include "core/log.h"
#include "core/paths.h"
#include "lib/settings_store.h"
#include "platform/linux/shell_app.h"
#include "platform/linux/x11_hotkeys.h"
#include "platform/window_system.h"
#include "realtime/listen_context.h"
#include "realtime/listening/listening_hooks.h"
#include "realtime/realtime_session.h"
#include "realtime/session_hooks.h"
#include "shortcuts/shortcut_registration.h"
#include "shortcuts/window_layer_actions.h"
#include "stores/open_stores.h"
#include "usage/realtime_usage_report.h"

namespace vorn {
namespace {

constexpr std::chrono::milliseconds kRestyleDelay{400};

void restyle_main(App& app) {
  auto* windows = app.state.get<WindowSystem>();
  if (windows && windows->exists("main")) (void)windows->make_transparent("main");
}

void sleep_through_signals(std::chrono::milliseconds delay) {
  timespec left{static_cast<time_t>(delay.count() / 1000), static_cast<long>(delay.count() % 1000) * 1'000'000};
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

Status setup_app(App& app) {
  // The global hot-key facility (a test may have registered its own).
  if (!app.state.get<Hotkeys>()) app.state.manage<Hotkeys>(VORN_TRY(gtk::make_x11_hotkeys()));
  auto log_file = VORN_TRY(app_log_file());
  VORN_TRY_VOID(log::init(log_file));

  // Live listening: the session, the listen context, and what the session calls into.
  app.state.emplace<SharedRealtimeSession>();
  app.state.emplace<ListenContextStore>();
  install_listening_hooks(app);
  app.state.emplace<RealtimeUsageReporter>(RealtimeUsageReporter{[](const LiveUsage& usage) {
    return report_realtime_usage(usage.token, usage.reservation_id, usage.total_tokens);
  }});

  // Sign-in state and the deep-link subscription (URLs of the launch were held until now).
  setup_account(app);

  auto data_dir = VORN_TRY(app_data_dir());
  VORN_TRY_VOID(open_stores(app, data_dir));

  auto& shortcut_map = app.state.emplace<ShortcutMap>();
  app.state.emplace<HideState>();
  if (!app.state.get<ShortcutWindowActions>()) app.state.manage<ShortcutWindowActions>(std::make_shared<WindowLayerActions>(app));
  // Without a settings store no shortcut is bound; a missing or unreadable file gives the defaults.
  if (auto settings = load_app_settings(app))
    register_default_shortcuts(app, shortcut_map, app.state.shared<HideState>(), settings->shortcuts);

  auto* windows = app.state.get<WindowSystem>();
  if (windows && windows->exists("main")) {
    (void)windows->make_transparent("main");
    (void)windows->show("main");
    (void)windows->on_event("main", [&app](const WindowEvent& event) {
      if (event.kind == WindowEventKind::focused || event.kind == WindowEventKind::unfocused) restyle_main(app);
    });
    try {
      // The window manager restyles a window shortly after it is first shown; style it once more then.
      std::thread([&app] {
        sleep_through_signals(kRestyleDelay);
        (void)app.main.post([&app] { restyle_main(app); });
      }).detach();
    } catch (const std::system_error& e) {
      gtk::fatal(fmt::format("failed to spawn thread: {}", e.what()));
    }
  }
  return {};
}

}  // namespace vorn
