#include "lib/setup_app.h"

#include "account/account_commands.h"
#include "core/log.h"
#include "core/paths.h"
#include "lib/command_families.h"
#include "lib/settings_store.h"
#include "platform/linux/libsecret_keychain.h"
#include "platform/linux/pulse_audio_input.h"
#include "platform/linux/pulse_microphone_status.h"
#include "platform/linux/x11_hotkeys.h"
#include "platform/linux/x11_screen_grabber.h"
#include "realtime/listening/session_listening.h"
#include "realtime/live_audio.h"
#include "shortcuts/shortcut_registration.h"
#include "shortcuts/window_layer_actions.h"
#include "stores/open_stores.h"
#include "usage/realtime_usage_report.h"
#include "windows/main_window.h"
#include "windows/notch_window.h"
#include "windows/window_commands.h"

namespace vorn {

namespace {

class BackendUsageReporter final : public LiveUsageReporter {
 public:
  Status report(const LiveUsage& usage) override {
    return report_realtime_usage(usage.token, usage.reservation_id, usage.total_tokens);
  }
};

}  // namespace

Result<PlatformObjects> linux_platform_objects() {
  return PlatformObjects{.hotkeys = VORN_TRY(gtk::make_x11_hotkeys()),
                         .keychain = make_libsecret_keychain(),
                         .audio_input = std::make_shared<PulseAudioInput>(),
                         .screen_grabber = std::make_shared<X11ScreenGrabber>(),
                         .microphone = std::make_shared<PulseMicrophoneStatus>()};
}

Status setup_app(App& app, AppState& state, Dispatcher& dispatcher, PlatformObjects platform) {
  state.platform = std::move(platform);
  auto log_file = VORN_TRY(app_log_file());
  VORN_TRY_VOID(log::init(log_file));
  auto data_dir = VORN_TRY(app_data_dir());
  state.stores = VORN_TRY(open_stores(data_dir, state.wall_clock));

  // Live listening: what the session calls into.
  state.live.usage = std::make_shared<BackendUsageReporter>();
  state.live.listening = make_session_listening(app, state.stores->resume, *state.live.usage);
  state.live.audio = make_live_audio(app, state.platform.audio_input);

  // Sign-in state and the deep-link subscription (URLs of the launch were held until now).
  state.account = std::make_unique<AccountState>(*state.platform.keychain);
  setup_account(app, *state.account, *state.platform.deep_links);

  // The window states, then the shortcut states.
  // The shell's window system knows the pointer too, where the display has one.
  state.window_app = std::make_unique<WindowApp>(app, *state.platform.windows,
                                                 dynamic_cast<const PointerLocator*>(state.platform.windows.get()));
  state.sign_out_effects = std::make_unique<AppSignOutEffects>(*state.window_app, state.live);
  state.shortcut_window_actions = std::make_unique<WindowLayerActions>(*state.window_app);
  state.shortcuts =
      std::make_unique<ShortcutApp>(*state.window_app, *state.platform.hotkeys, *state.shortcut_window_actions);
  // Without a settings store no shortcut is bound; a missing or unreadable file gives the defaults.
  if (auto settings = load_app_settings(state.settings_files))
    register_default_shortcuts(*state.shortcuts, shortcut_bindings(settings->shortcuts));

  // Window "main": a panel, shown, kept styled.
  prepare_main_window(*state.window_app);
  create_notch_window({*state.platform.windows, state.notch_area});
  register_all_commands(dispatcher, state);
  return {};
}

}  // namespace vorn
