#pragma once
// The application's own commands (quit, version, platform, app info, external links), with the
// settings and permission commands of the same family.
#include "lib/settings_store.h"
#include "platform/microphone_status.h"
#include "platform/opener.h"

namespace vorn {

class Dispatcher;

void register_app_commands(Dispatcher& dispatcher, UrlOpener& opener, MicrophoneStatus& microphone,
                           SettingsFiles& settings_files);

}  // namespace vorn
