#pragma once
#include <memory>

#include "core/app.h"
#include "core/result.h"
#include "platform/audio_input.h"
#include "platform/hotkeys.h"
#include "platform/keychain.h"
#include "platform/screen_grabber.h"

namespace vorn {

// The platform objects the features use, chosen once: the Linux ones in the app, fakes in the tests.
struct PlatformObjects {
  std::shared_ptr<Hotkeys> hotkeys;
  std::shared_ptr<Keychain> keychain;
  std::shared_ptr<AudioInput> audio_input;
  std::shared_ptr<ScreenGrabber> screen_grabber;
};

// The Linux implementations; fails when the X display refuses the key-grab connection.
[[nodiscard]] Result<PlatformObjects> linux_platform_objects();

// Brings the running shell into its working state, once, on the main thread, after window "main" was
// created hidden. An error ends the process with "Failed to setup app: {}".
[[nodiscard]] Status setup_app(App& app, PlatformObjects platform);

}  // namespace vorn
