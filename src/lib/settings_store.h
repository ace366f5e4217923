#pragma once
// The settings file "vorn-settings.json" in the app data folder, the record under its key "settings",
// and the commands get_settings and save_settings.
#include <chrono>
#include <memory>
#include <optional>

#include "lib/app_settings.h"
#include "platform/kv_store.h"

namespace vorn {

class Dispatcher;

inline constexpr const char* kSettingsFile = "vorn-settings.json";
inline constexpr const char* kSettingsKey = "settings";
inline constexpr std::chrono::milliseconds kSettingsAutosaveDelay{100};

// The key-value files of the app; absent where a test runs without a settings store.
using SettingsFiles = std::optional<KvStoreFacility>;

// The one shared store of the settings file among `files`.
[[nodiscard]] Result<std::shared_ptr<KvStore>> open_settings_store(SettingsFiles& files);

// The stored record, or the defaults when none is stored or it cannot be read; never writes.
// Fails only when the store cannot be opened.
[[nodiscard]] Result<AppSettings> load_app_settings(SettingsFiles& files);

void register_settings_commands(Dispatcher& dispatcher, SettingsFiles& files);

}  // namespace vorn
