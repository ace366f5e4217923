#pragma once
// Everything the commands share, built once by setup_app before the first command and kept until the
// process ends. Features never see it whole: each is handed the members it works on.
#include <memory>
#include <optional>

#include "account/ai/stream_tasks.h"
#include "account/auth_state.h"
#include "lib/settings_store.h"
#include "lib/sign_out_effects.h"
#include "platform/audio_input.h"
#include "platform/deep_links.h"
#include "platform/dialog_paths.h"
#include "platform/hotkeys.h"
#include "platform/keychain.h"
#include "platform/microphone_status.h"
#include "platform/opener.h"
#include "platform/screen_grabber.h"
#include "platform/window_system.h"
#include "realtime/live_session.h"
#include "realtime/realtime_endpoint.h"
#include "resume/pdf_child_reader.h"
#include "shortcuts/shortcut_app.h"
#include "shortcuts/window_layer_actions.h"
#include "stores/store_state.h"
#include "stores/wall_clock.h"
#include "update/update_commands.h"
#include "windows/plain_windows.h"
#include "windows/window_app.h"

namespace vorn {

// The platform objects the features use, chosen once: the Linux ones in the app, fakes in the tests.
struct PlatformObjects {
  std::shared_ptr<Hotkeys> hotkeys;
  std::shared_ptr<Keychain> keychain;
  std::shared_ptr<AudioInput> audio_input;
  std::shared_ptr<ScreenGrabber> screen_grabber;
  std::shared_ptr<MicrophoneStatus> microphone;
  // The shell's own, which exist before setup.
  std::shared_ptr<WindowSystem> windows;
  std::shared_ptr<const DialogPaths> dialog_paths;  // what the shell's file dialog returned
  std::shared_ptr<DeepLinkService> deep_links;
  std::shared_ptr<UrlOpener> opener;
};

struct AppState {
  PlatformObjects platform;
  // Set up by the shell's owner, which knows the automation mode.
  SettingsFiles settings_files;  // flushed last at shutdown
  UpdateServices updates;
  RealtimeEndpoint realtime_endpoint;
  std::optional<LogicalRect> notch_area;  // the screen's notch; only automation runs simulate one
  LiveSession live;
  SystemWallClock wall_clock;
  std::unique_ptr<LocalStores> stores;  // opened by setup_app; a failed opening ends the process
  PdfChildReader pdf_reader;
  StreamTasks streams;
  std::unique_ptr<WindowApp> window_app;  // over platform.windows
  std::unique_ptr<WindowLayerActions> shortcut_window_actions;
  std::unique_ptr<ShortcutApp> shortcuts;
  std::unique_ptr<AccountState> account;
  std::unique_ptr<AppSignOutEffects> sign_out_effects;
  PlainWindowCloseFlags plain_window_closes;
};

}  // namespace vorn
