/*
 * Registers the application-level commands on the dispatcher: plain functions for quit and the
 * build facts, open_external, which also needs the URL opener, and then the settings and
 * permission command families.
 */
#include "lib/app_commands.h"

#include "config/build_settings.h"
#include "core/dispatcher.h"
#include "lib/external_url.h"
#include "lib/permission_commands.h"
#include "lib/settings_store.h"
#include "platform/opener.h"

namespace vorn {

namespace {

constexpr const char* kPlatform = "linux";

// Ends the main loop; the shutdown steps run once it has ended.
Result<Json> quit(App& app, const CommandCall&) {
  app.main.quit();
  return Json(nullptr);
}

Result<Json> get_version(App&, const CommandCall&) {
  return Json(std::string(kAppVersion));
}

Result<Json> get_platform(App&, const CommandCall&) {
  return Json(kPlatform);
}

Result<Json> get_app_info(App&, const CommandCall&) {
  // Gathers in one object the facts that get_platform and get_version return one at a time, plus
  // the target architecture.
  return Json{{"arch", std::string(kTargetArch)}, {"platform", kPlatform}, {"version", std::string(kAppVersion)}};
}

Result<Json> open_external(UrlOpener& opener, App&, const CommandCall& call) {
  // The url argument must pass check_external_url before the opener sees it; any failure returns
  // its message, and nothing is opened.
  auto url = VORN_TRY(Args(call).get<std::string>("url"));
  VORN_TRY_VOID(check_external_url(url));
  VORN_TRY_VOID(opener.open(url));
  return Json(nullptr);
}

}  // namespace

void register_app_commands(Dispatcher& dispatcher, UrlOpener& opener, MicrophoneStatus& microphone,
                           SettingsFiles& settings_files) {
  dispatcher.bind("quit", quit);
  dispatcher.bind("get_version", get_version);
  dispatcher.bind("get_platform", get_platform);
  dispatcher.bind("get_app_info", get_app_info);
  dispatcher.bind("open_external", over(opener, open_external));
  register_settings_commands(dispatcher, settings_files);
  register_permission_commands(dispatcher, microphone);
}

}  // namespace vorn
