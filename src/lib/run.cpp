#include "lib/run.h"

#include <atomic>

#include "account/http/api_base_url.h"
#include "config/asset_table.h"
#include "config/build_settings.h"
#include "config/generated_context.h"
#include "core/fatal.h"
#include "core/log.h"
#include "lib/command_table.h"
#include "lib/second_instance.h"
#include "lib/setup_app.h"
#include "lib/shutdown.h"
#include "platform/kv_store.h"
#include "platform/linux/gio_opener.h"
#include "platform/linux/relaunch.h"
#include "platform/linux/release_tree.h"
#include "platform/linux/shell_app.h"
#include "platform/screen_notch.h"
#include "realtime/realtime_endpoint.h"
#include "update/release_updater.h"
#include "update/update_commands.h"

namespace vorn {

void invoke_dispatcher(Dispatcher& dispatcher, CommandCall call, BridgeReply reply) {
  std::string name = call.name;
  if (!dispatcher.invoke(std::move(call), reply)) reply(fail(command_not_found(name)));
}

namespace {

constexpr const char* kShuttingDown = "the application is shutting down";

// Once a new version runs, the tree it replaced has served its purpose. Only the primary instance
// tidies up: a second launch that merely hands over its arguments must not touch the folders of an
// install that the running instance may be making.
void forget_replaced_version() {
  auto tree = running_release_tree();
  if (!tree) return;
  if (auto removed = remove_replaced_tree(*tree); !removed) log::app()->warn("{}", removed.error());
}

Result<std::filesystem::path> swap_release_tree(std::string_view package, const std::filesystem::path& tree,
                                                const std::string& version,
                                                const std::filesystem::path& running_executable) {
  return install_release(package, {tree, version, running_executable});
}

}  // namespace

int run(int argc, char** argv) {
  // A version that an update started takes the single-instance name only once the old one is gone.
  wait_for_replaced_process();
  auto options = gtk::shell_options(argc, argv);
  options.backend_url = api_base_url();
  options.media_url = std::string(kTutorialMediaUrl);
  // The test seams (the realtime provider's address, a simulated notch) are honoured only in automation mode.
  const bool automation = options.automation;
  AppState state;  // outlives the shell, whose windows report to it until they are gone
  gtk::ShellApp shell(std::move(options));
  App& app = shell.app();

  // The facilities, in the order the shell initialises them. The panel registry, process control,
  // native dialogs and the updater join here as their features are built.
  shell.flush_pages_before_quit(kPageFlushLimit);
  shell.on_second_instance([windows = shell.windows()](App&, const auto& args, const auto& cwd) {
    second_instance_handler(*windows, args, cwd);
  });
  state.settings_files.emplace(app.runtime);
  std::shared_ptr<UrlOpener> opener = make_gio_opener();
  shell.open_links_with(opener);
  state.realtime_endpoint = realtime_endpoint(automation);
  state.notch_area = screen_notch_area(automation);
  state.updates.updaters = build_updater_source(automation, running_release_tree(), swap_release_tree);
  state.updates.process = std::make_shared<Relaunch>([&app] { app.main.quit(); });

  Dispatcher dispatcher(app, kCommandTable);
  // Set up only in the primary instance, once it holds the single-instance name.
  shell.on_setup([&state, &dispatcher, &shell, opener](App& app) -> Status {
    auto platform = VORN_TRY(linux_platform_objects());
    platform.windows = shell.windows();
    platform.dialog_paths = shell.dialog_paths();
    platform.deep_links = shell.deep_links();
    platform.opener = opener;
    VORN_TRY_VOID(setup_app(app, state, dispatcher, std::move(platform)));
    app.runtime.spawn_blocking(forget_replaced_version);
    return {};
  });
  // Once the loop has ended no command is accepted.
  std::atomic<bool> accepting = true;
  shell.on_command([&dispatcher, &accepting](CommandCall call, BridgeReply reply) {
    if (!accepting) return reply(fail(kShuttingDown));
    invoke_dispatcher(dispatcher, std::move(call), std::move(reply));
  });

  auto context = build_context_on_config_thread(embedded_assets());
  if (!context) fatal(context.error());
  int status = shell.run(*context, argc, argv);
  accepting = false;
  shut_down(app, state);
  return status;
}

}  // namespace vorn
