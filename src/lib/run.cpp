#include "lib/run.h"

#include "config/asset_table.h"
#include "core/fatal.h"
#include "config/generated_context.h"
#include "lib/command_families.h"
#include "lib/command_table.h"
#include "lib/second_instance.h"
#include "lib/setup_app.h"
#include "platform/kv_store.h"
#include "platform/linux/gio_opener.h"
#include "platform/linux/pulse_microphone_status.h"
#include "platform/linux/shell_app.h"
#include "realtime/realtime_endpoint.h"

namespace vorn {

void invoke_dispatcher(Dispatcher& dispatcher, CommandCall call, BridgeReply reply) {
  std::string name = call.name;
  if (!dispatcher.invoke(std::move(call), reply)) reply(fail(command_not_found(name)));
}

int run(int argc, char** argv) {
  auto options = gtk::shell_options(argc, argv);
  // The test seams of the realtime provider's address are honoured only in automation mode.
  const bool automation = options.automation;
  gtk::ShellApp shell(std::move(options));
  App& app = shell.app();

  // The facilities, in the order the shell initialises them. The panel registry, process control,
  // native dialogs and the updater join here as their features are built.
  shell.on_second_instance(second_instance_handler);
  app.state.emplace<KvStoreFacility>(app.runtime);
  app.state.manage<UrlOpener>(make_gio_opener());
  app.state.manage<DeepLinkService>(shell.deep_links());
  app.state.manage<MicrophoneStatus>(std::make_shared<PulseMicrophoneStatus>());
  app.state.emplace<RealtimeEndpoint>(realtime_endpoint(automation));

  Dispatcher dispatcher(app, kCommandTable);
  register_all_commands(dispatcher);
  shell.on_setup(setup_app);
  shell.on_command([&dispatcher](CommandCall call, BridgeReply reply) {
    invoke_dispatcher(dispatcher, std::move(call), std::move(reply));
  });

  auto context = build_context_on_config_thread(embedded_assets());
  if (!context) fatal(context.error());
  return shell.run(*context, argc, argv);
}

}  // namespace vorn
