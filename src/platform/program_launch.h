#pragma once
// Starting a desktop program directly (no shell): looked up on PATH, started detached from this process;
// the environment our helpers start with.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vorn {

// The first executable file of that name in the folders of PATH.
[[nodiscard]] std::optional<std::filesystem::path> find_program(std::string_view name);

// Our own environment, as "NAME=value" entries.
[[nodiscard]] std::vector<std::string> inherited_environment();

// The part of our environment a helper of ours (audiotee, pdfreader) starts with: what the sound server,
// fonts and the locale need (HOME, PATH, TZ, LANG, LANGUAGE, LC_*, the XDG folders, PULSE_*) and the
// sanitizers' settings of test builds. Nothing else reaches it: no token, no test seam of the app.
[[nodiscard]] std::vector<std::string> helper_environment();

// Starts program with these arguments (argv[0] is the program's path) and environment, in a session of
// its own and reparented away from this process (it never becomes our zombie), with standard input from
// /dev/null and no other descriptor of ours inherited; does not wait for it. Fails with the reason when
// the program cannot be started (a failed exec included).
[[nodiscard]] Status launch_detached(const std::filesystem::path& program, const std::vector<std::string>& args,
                                     std::vector<std::string> environment = inherited_environment());

}  // namespace vorn
