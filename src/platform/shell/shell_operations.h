#pragma once
// Operations of the shell that pages call by "plugin:GROUP|OP" names, beside the commands. The bridge
// checks them against the capability table first; one implementation is registered in app.state.
#include "config/capability_table.h"
#include "core/command.h"

namespace vorn {

struct ShellOperations {
  virtual ~ShellOperations() = default;
  // Runs on the main thread; call.window is the calling window.
  [[nodiscard]] virtual Result<Json> invoke(const CommandCall& call) = 0;
};

// The answer to a granted operation that this shell does not carry out.
std::string not_supported(std::string_view name);

}  // namespace vorn
