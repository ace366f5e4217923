#pragma once
#include <filesystem>

#include "core/result.h"

namespace vorn {

inline constexpr const char* kAppIdentifier = "com.vorn.app";
inline constexpr const char* kProductName = "vorn";

// $XDG_DATA_HOME/com.vorn.app (else ~/.local/share/com.vorn.app); created with mode 0700, and
// tightened to 0700 when it exists.
[[nodiscard]] Result<std::filesystem::path> app_data_dir();
// The log file: <app data>/logs/vorn.log (the folder is created by log::init).
[[nodiscard]] Result<std::filesystem::path> app_log_file();

}  // namespace vorn
