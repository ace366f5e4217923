#pragma once
// Routes one page message to the shell operations or the command hook and answers it exactly once.
#include <functional>
#include <string_view>

#include "core/command.h"
#include "platform/shell/shell_operations.h"

namespace vorn {

// Answers a page's call; callable from any thread, exactly once.
using BridgeReply = std::function<void(Result<Json>)>;
// The command hook: runs a page command by name and answers it (also when the name is unknown).
using CommandHook = std::function<void(CommandCall, BridgeReply)>;

class BridgeRouter {
 public:
  // Without shell operations (nullptr), every granted operation is answered as not supported.
  BridgeRouter(ShellOperations* operations, CommandHook commands)
      : operations_(operations), commands_(std::move(commands)) {}

  // `window` is the label of the sending view and `page_uri` its current address, both known natively.
  void route(std::string_view window, std::string_view page_uri, std::string_view text, BridgeReply reply);

 private:
  ShellOperations* operations_;
  CommandHook commands_;
};

}  // namespace vorn
