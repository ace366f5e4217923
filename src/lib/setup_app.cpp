#include "lib/setup_app.h"

#include <cerrno>
#include <ctime>
#include <system_error>
#include <thread>

#include "account/account_commands.h"
#include "account/stream_tasks.h"
#include "core/log.h"
#include "core/paths.h"
#include "platform/linux/shell_app.h"
#include "platform/window_system.h"
#include "realtime/listen_context.h"
#include "realtime/listening/listening_hooks.h"
#include "realtime/realtime_session.h"
#include "realtime/session_hooks.h"
#include "realtime/session_lifecycle.h"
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
  auto log_file = VORN_TRY(app_log_file());
  VORN_TRY_VOID(log::init(log_file));

  // Live listening: the session, the listen context, and what the session calls into.
  app.state.emplace<SharedRealtimeSession>();
  app.state.emplace<ListenContextStore>();
  install_listening_hooks(app);
  app.state.emplace<RealtimeUsageReporter>(RealtimeUsageReporter{[](const LiveUsage& usage) {
    return report_realtime_usage(usage.token, usage.reservation_id, usage.total_tokens);
  }});
  stop_live_session_on_sign_out(app);

  cancel_streams_of_closed_windows(app);

  // Sign-in state and the deep-link subscription (URLs of the launch were held until now).
  setup_account(app);

  auto data_dir = VORN_TRY(app_data_dir());
  VORN_TRY_VOID(open_stores(app, data_dir));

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
