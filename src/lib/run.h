#pragma once
// The process entry's one call: assembles the shell, runs it and gives the exit status.
#include <string>
#include <vector>

#include "core/app.h"
#include "platform/shell/bridge_router.h"

namespace vorn {

class Dispatcher;

[[nodiscard]] int run(int argc, char** argv);

// The command hook: runs the command by name, answering "Command {} not found" for a name without a body.
void invoke_dispatcher(Dispatcher& dispatcher, CommandCall call, BridgeReply reply);

}  // namespace vorn
