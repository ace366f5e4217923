#pragma once
// Starting a desktop program directly (no shell): looked up on PATH, started detached, reaped when it ends.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vorn {

// The first executable file of that name in the folders of PATH.
[[nodiscard]] std::optional<std::filesystem::path> find_program(std::string_view name);

// Starts program with these arguments (argv[0] is the program's path), standard input from /dev/null and
// no other descriptor of ours inherited; does not wait for it.
[[nodiscard]] Status launch_detached(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace vorn
