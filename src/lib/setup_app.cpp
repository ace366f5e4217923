#include "lib/setup_app.h"

#include "account/account_commands.h"
#include "account/ai/stream_tasks.h"
#include "capture/window_hiding.h"
#include "core/log.h"
#include "core/paths.h"
#include "lib/settings_store.h"
#include "platform/linux/libsecret_keychain.h"
#include "platform/linux/pulse_audio_input.h"
#include "platform/linux/x11_hotkeys.h"
#include "platform/linux/x11_screen_grabber.h"
#include "platform/window_system.h"
#include "realtime/listen_context.h"
#include "realtime/listening/listening_hooks.h"
#include "realtime/live_audio.h"
#include "realtime/realtime_session.h"
#include "realtime/session_hooks.h"
#include "realtime/session_lifecycle.h"
#include "shortcuts/shortcut_registration.h"
#include "shortcuts/window_layer_actions.h"
#include "stores/open_stores.h"
#include "usage/realtime_usage_report.h"
#include "windows/main_window.h"
#include "windows/window_commands.h"

namespace vorn {

Status setup_app(App& app) {
  // The real platform objects, where a test has not registered a fake of its own.
  if (!app.state.get<Hotkeys>()) app.state.manage<Hotkeys>(VORN_TRY(gtk::make_x11_hotkeys()));
  if (!app.state.get<Keychain>()) app.state.manage<Keychain>(make_libsecret_keychain());
  if (!app.state.get<AudioInput>()) app.state.manage<AudioInput>(std::make_shared<PulseAudioInput>());
  if (!app.state.get<ScreenGrabber>()) app.state.manage<ScreenGrabber>(std::make_shared<X11ScreenGrabber>());
  auto log_file = VORN_TRY(app_log_file());
  VORN_TRY_VOID(log::init(log_file));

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

  // The window states, then the shortcut states.
  register_window_states(app);
  auto& shortcut_map = app.state.emplace<ShortcutMap>();
  app.state.emplace<HideState>();
  if (!app.state.get<ShortcutWindowActions>())
    app.state.manage<ShortcutWindowActions>(std::make_shared<WindowLayerActions>(app));
  // Without a settings store no shortcut is bound; a missing or unreadable file gives the defaults.
  if (auto settings = load_app_settings(app))
    register_default_shortcuts(app, shortcut_map, app.state.shared<HideState>(),
                               shortcut_bindings(settings->shortcuts));

  // Window "main": a panel, shown, kept styled.
  prepare_main_window(app);
  return {};
}

}  // namespace vorn
