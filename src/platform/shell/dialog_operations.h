#pragma once
// "plugin:dialog|open" {options: {title, multiple, directory, filters: [{name, extensions}]}}: shows the
// file-open dialog and answers null (cancelled), the path, or the list of paths with `multiple`. Every
// path returned is recorded as a dialog path.
#include "core/command.h"
#include "platform/file_dialog.h"
#include "platform/picked_paths.h"

namespace vorn {

[[nodiscard]] Result<Json> open_file_dialog(FileDialog& dialog, PickedPaths& picked, const CommandCall& call);

}  // namespace vorn
