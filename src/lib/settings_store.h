#pragma once
// The settings file "vorn-settings.json" in the app data folder, the record under its key "settings",
// and the commands get_settings and save_settings.
#include <chrono>
#include <memory>

#include "core/app.h"
#include "lib/app_settings.h"
#include "platform/kv_store.h"

namespace vorn {

class Dispatcher;

inline constexpr const char* kSettingsFile = "vorn-settings.json";
inline constexpr const char* kSettingsKey = "settings";
inline constexpr std::chrono::milliseconds kSettingsAutosaveDelay{100};

// The one shared store of the settings file, through the KvStoreFacility registered in app.state.
[[nodiscard]] Result<std::shared_ptr<KvStore>> open_settings_store(App& app);

// The stored record, or the defaults when none is stored or it cannot be read; never writes.
// Fails only when the store cannot be opened.
[[nodiscard]] Result<AppSettings> load_app_settings(App& app);

void register_settings_commands(Dispatcher& dispatcher);

}  // namespace vorn
