#pragma once
// Operations of the shell that pages call by "plugin:GROUP|OP" names, beside the commands. One
// implementation is registered in app.state; it decides which operations a page may call.
#include "core/command.h"

namespace vorn {

struct ShellOperations {
  virtual ~ShellOperations() = default;
  // Runs on the main thread; call.window is the calling window.
  [[nodiscard]] virtual Result<Json> invoke(const CommandCall& call) = 0;
};

std::string not_allowed_by_acl(std::string_view name);

}  // namespace vorn
