/*
 * Reads and writes the settings record under one key of the shared key-value store, using the
 * defaults when nothing usable is stored.
 */
#include "lib/settings_store.h"

#include "core/dispatcher.h"

namespace vorn {

Result<std::shared_ptr<KvStore>> open_settings_store(SettingsFiles& files) {
  if (!files) return fail("the key-value store facility is not registered");
  return files->open(kSettingsFile, kSettingsAutosaveDelay);
}

Result<AppSettings> load_app_settings(SettingsFiles& files) {
  auto store = VORN_TRY(open_settings_store(files));
  auto stored = store->get(kSettingsKey);
  if (!stored) return default_app_settings();
  auto record = read_json<AppSettings>(*stored);
  // An unreadable record yields the defaults without being overwritten, so it stays stored until
  // the next save_settings.
  return record ? std::move(*record) : default_app_settings();
}

namespace {

Result<Json> get_settings(SettingsFiles& files, App&, const CommandCall&) {
  return to_json(VORN_TRY(load_app_settings(files)));
}

Result<Json> save_settings(SettingsFiles& files, App&, const CommandCall& call) {
  auto record = VORN_TRY(Args(call).get<AppSettings>("settings"));
  auto store = VORN_TRY(open_settings_store(files));
  // The record was read and checked before anything is stored, and the explicit save lets a write
  // failure come back to the page as the command's error.
  store->set(kSettingsKey, to_json(record));
  VORN_TRY_VOID(store->save());
  return Json(nullptr);
}

}  // namespace

void register_settings_commands(Dispatcher& dispatcher, SettingsFiles& files) {
  dispatcher.bind("get_settings", over(files, get_settings));
  dispatcher.bind("save_settings", over(files, save_settings));
}

}  // namespace vorn
