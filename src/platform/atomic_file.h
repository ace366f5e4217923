#pragma once
// Replaces a file so that a reader, or the next launch after a crash, sees either the old content or
// the new one in full: a temp file in the same folder, fsync, rename over the target, fsync of the folder.
#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace vorn {

[[nodiscard]] Status write_file_atomically(const std::filesystem::path& file, std::string_view bytes);

// Removes temp files that a process killed inside write_file_atomically left beside `file`.
void remove_stale_temp_files(const std::filesystem::path& file);

}  // namespace vorn
