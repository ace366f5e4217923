/*
 * Dispatches a granted shell operation by its name or name prefix to the window group, the event
 * group, the dialog or the restart hook.
 */
#include "platform/shell/page_operations.h"

#include <fmt/format.h>

#include "platform/shell/dialog_operations.h"
#include "platform/shell/window_operations.h"

namespace vorn {

std::string not_supported(std::string_view name) {
  return fmt::format("{} is not supported by this shell", name);
}

Result<Json> PageOperations::invoke(const CommandCall& call) {
  std::string_view name = call.name;
  if (name.starts_with("plugin:window|")) return invoke_window_operation(deps_.windows, call);
  if (name.starts_with("plugin:event|")) return events_.invoke(call);
  if (name == "plugin:dialog|open") return open_file_dialog(deps_.dialog, deps_.picked, call);
  if (name == "plugin:process|restart") {
    // A failed restart comes back as this call's error.
    VORN_TRY_VOID(deps_.restart());
    return Json(nullptr);
  }
  return fail(not_supported(name));
}

}  // namespace vorn
