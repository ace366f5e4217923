#pragma once
// The process entry's one call: assembles the shell, runs it and gives the exit status.
#include <string>
#include <vector>

#include "core/app.h"
#include "platform/bridge_router.h"

namespace vorn {

class Dispatcher;

[[nodiscard]] int run(int argc, char** argv);

// A later launch of the app: bring "main" forward unless a sign-in, permissions or update window is open.
// The arguments and the folder are not read here (deep links arrive through the deep-link service).
void second_instance_handler(App& app, const std::vector<std::string>& args, const std::string& cwd);

// The command hook: runs the command by name, answering "Command {} not found" for a name without a body.
void invoke_dispatcher(Dispatcher& dispatcher, CommandCall call, BridgeReply reply);

}  // namespace vorn
