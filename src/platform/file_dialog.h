#pragma once
// The desktop's file-open dialog.
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vorn {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct OpenDialogOptions {
  std::string title;
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilter> filters;
};

struct FileDialog {
  virtual ~FileDialog() = default;
  // Runs on the main thread, over window `parent`; no paths when the user cancelled.
  [[nodiscard]] virtual Result<std::vector<std::string>> open(const OpenDialogOptions& options,
                                                              std::string_view parent) = 0;
};

}  // namespace vorn
