#pragma once
#include "core/app.h"
#include "core/dispatcher.h"
#include "core/result.h"
#include "lib/app_state.h"

namespace vorn {

// The Linux key grabs, keychain, audio input, screen grab and microphone probe (the shell's own objects
// are added by its owner); fails when the X display refuses the key-grab connection.
[[nodiscard]] Result<PlatformObjects> linux_platform_objects();

// Brings the running shell into its working state, once, on the main thread, after window "main" was
// created hidden: builds `state` over `platform` and binds every command to it. An error ends the
// process with "Failed to setup app: {}".
[[nodiscard]] Status setup_app(App& app, AppState& state, Dispatcher& dispatcher, PlatformObjects platform);

}  // namespace vorn
