#include "lib/setup_app.h"

#include "account/account_commands.h"
#include "capture/window_hiding.h"
#include "account/stream_tasks.h"
#include "core/log.h"
#include "core/paths.h"
#include "realtime/listen_context.h"
#include "realtime/live_audio.h"
#include "realtime/listening/listening_hooks.h"
#include "realtime/realtime_session.h"
#include "realtime/session_hooks.h"
#include "realtime/session_lifecycle.h"
#include "stores/open_stores.h"
#include "usage/realtime_usage_report.h"
#include "windows/main_window.h"
#include "windows/window_commands.h"

namespace vorn {

Status setup_app(App& app) {
  auto log_file = VORN_TRY(app_log_file());
  VORN_TRY_VOID(log::init(log_file));

  // The window states.
  register_window_states(app);

  // Live listening: the session, the listen context, and what the session calls into.
  app.state.emplace<SharedRealtimeSession>();
  app.state.emplace<ListenContextStore>();
  install_listening_hooks(app);
  install_live_audio(app);
  install_window_hiding(app);
  app.state.emplace<RealtimeUsageReporter>(RealtimeUsageReporter{[](const LiveUsage& usage) {
    return report_realtime_usage(usage.token, usage.reservation_id, usage.total_tokens);
  }});
  stop_live_session_on_sign_out(app);

  cancel_streams_of_closed_windows(app);

  // Sign-in state and the deep-link subscription (URLs of the launch were held until now).
  setup_account(app);

  auto data_dir = VORN_TRY(app_data_dir());
  VORN_TRY_VOID(open_stores(app, data_dir));

  // Window "main": a panel, shown, kept styled.
  prepare_main_window(app);
  return {};
}

}  // namespace vorn
