#pragma once
// Finding a desktop program on PATH (run directly, no shell), and the environments our children start with.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The first executable file of that name in the folders of PATH.
[[nodiscard]] std::optional<std::filesystem::path> find_program(std::string_view name);

// Our own environment, as "NAME=value" entries.
[[nodiscard]] std::vector<std::string> inherited_environment();

// The part of our environment a helper of ours (audiotee, pdfreader) starts with: what the sound server,
// fonts and the locale need (HOME, PATH, TZ, LANG, LANGUAGE, LC_*, the XDG folders, PULSE_*) and the
// sanitizers' settings of test builds. Nothing else reaches it: no token, no test seam of the app.
[[nodiscard]] std::vector<std::string> helper_environment();

}  // namespace vorn
