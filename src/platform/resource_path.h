#pragma once
// Files shipped beside the executable. On Linux the resource folder is the executable's own folder when
// it holds `native-bin/` (the build tree, a portable bundle), else `<prefix>/lib/vorn` for an
// executable installed in `<prefix>/bin`.
#include <filesystem>
#include <functional>
#include <string_view>

#include "core/result.h"

namespace vorn {

// Where a feature finds the files shipped beside the executable: resource_path() below in the app.
struct ResourceResolver {
  std::function<Result<std::filesystem::path>(std::string_view relative)> resolve;
};

Result<std::filesystem::path> resource_path(std::string_view relative);
// The same lookup for an executable in `exe_folder`.
Result<std::filesystem::path> resource_path_in(const std::filesystem::path& exe_folder, std::string_view relative);

}  // namespace vorn
