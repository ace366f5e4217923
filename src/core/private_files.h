#pragma once
// Files and folders that only the user may read: the app's data folder, its stores, settings and log.
#include <filesystem>

#include "core/result.h"

namespace vorn {

// Creates the folder with mode 0700 when missing, and sets 0700 when it exists with another mode.
[[nodiscard]] Status make_private_dir(const std::filesystem::path& dir);
// Creates an empty file with mode 0600 when missing, and sets 0600 on one that exists.
[[nodiscard]] Status make_private_file(const std::filesystem::path& file);

}  // namespace vorn
