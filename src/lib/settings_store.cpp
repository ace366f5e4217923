#include "lib/settings_store.h"

#include "core/dispatcher.h"

namespace vorn {

Result<std::shared_ptr<KvStore>> open_settings_store(App& app) {
  auto* facility = app.state.get<KvStoreFacility>();
  if (!facility) return fail("the key-value store facility is not registered");
  return facility->open(kSettingsFile, kSettingsAutosaveDelay);
}

Result<AppSettings> load_app_settings(App& app) {
  auto store = VORN_TRY(open_settings_store(app));
  auto stored = store->get(kSettingsKey);
  if (!stored) return default_app_settings();
  auto record = read_json<AppSettings>(*stored);
  return record ? std::move(*record) : default_app_settings();
}

namespace {

Result<Json> get_settings(App& app, const CommandCall&) {
  return to_json(VORN_TRY(load_app_settings(app)));
}

Result<Json> save_settings(App& app, const CommandCall& call) {
  auto record = VORN_TRY(Args(call).get<AppSettings>("settings"));
  auto store = VORN_TRY(open_settings_store(app));
  store->set(kSettingsKey, to_json(record));
  VORN_TRY_VOID(store->save());
  return Json(nullptr);
}

}  // namespace

void register_settings_commands(Dispatcher& dispatcher) {
  dispatcher.bind("get_settings", get_settings);
  dispatcher.bind("save_settings", save_settings);
}

}  // namespace vorn
