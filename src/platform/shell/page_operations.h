#pragma once
// The shell operations that pages call: their windows, events, the file-open dialog and restarting the
// process. Every other granted operation answers "not supported".
#include <functional>

#include "platform/file_dialog.h"
#include "platform/picked_paths.h"
#include "platform/shell/event_operations.h"
#include "platform/shell/shell_operations.h"
#include "platform/window_system.h"

namespace vorn {

struct PageOperationDeps {
  WindowSystem& windows;
  EventSink& events;
  FileDialog& dialog;
  PickedPaths& picked;
  std::function<Status()> restart;  // returns only when the restart failed
};

class PageOperations final : public ShellOperations {
 public:
  explicit PageOperations(PageOperationDeps deps) : deps_(std::move(deps)), events_(deps_.events) {}
  Result<Json> invoke(const CommandCall& call) override;

 private:
  PageOperationDeps deps_;
  EventOperations events_;
};

}  // namespace vorn
