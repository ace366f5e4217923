#pragma once
// The window group of the shell operations ("plugin:window|OP"), over the window system. The window is
// the one named by the `label` argument, else the caller's.
#include "core/command.h"
#include "platform/window_system.h"

namespace vorn {

[[nodiscard]] Result<Json> invoke_window_operation(WindowSystem& windows, const CommandCall& call);

// The window an operation acts on: its `label` argument, or the calling window.
[[nodiscard]] Result<std::string> operation_target(const CommandCall& call);

}  // namespace vorn
