/*
 * Finds executables on PATH and builds the environments that child processes start with.
 * find_program walks PATH's colon-separated entries in order. helper_environment starts from
 * inherited_environment's copy of environ and drops each entry whose name is neither listed in
 * kHelperVariables nor starts with a prefix in kHelperPrefixes.
 */
#include "platform/program_launch.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

extern char** environ;

namespace vorn {

std::optional<std::filesystem::path> find_program(std::string_view name) {
  // A name containing a slash is a path rather than something to look up, so it is refused instead
  // of searched for, and so is an empty name.
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const char* path = std::getenv("PATH");
  if (!path) return std::nullopt;
  std::string_view folders(path);
  // Each pass takes the text up to the next colon. For the last entry find gives npos, and substr
  // takes the rest.
  while (true) {
    auto end = folders.find(':');
    auto folder = folders.substr(0, end);
    // Only absolute folders: an empty or relative entry would run whatever the current folder holds.
    if (folder.starts_with('/')) {
      auto candidate = std::filesystem::path(folder) / name;
      std::error_code ec;
      // is_regular_file reports a missing folder through ec as false instead of throwing. access
      // with X_OK checks execute permission, so a non-executable file of that name is passed over
      // and the search goes on.
      if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (end == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(end + 1);
  }
}

std::vector<std::string> inherited_environment() {
  std::vector<std::string> environment;
  // environ ends with a null pointer, which ends the loop.
  for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
  return environment;
}

namespace {

constexpr std::string_view kHelperVariables[] = {"HOME",
                                                 "PATH",
                                                 "TZ",
                                                 "LANG",
                                                 "LANGUAGE",
                                                 "XDG_RUNTIME_DIR",
                                                 "XDG_CONFIG_HOME",
                                                 "XDG_CACHE_HOME",
                                                 "XDG_DATA_DIRS",
                                                 "XDG_CONFIG_DIRS",
                                                 "ASAN_OPTIONS",
                                                 "UBSAN_OPTIONS",
                                                 "LSAN_OPTIONS"};
constexpr std::string_view kHelperPrefixes[] = {"LC_", "PULSE_"};

bool reaches_helpers(std::string_view entry) {
  // An entry without '=' is taken whole as its name. Names must match exactly, so PATHX is
  // dropped, while LC_ALL and PULSE_SERVER are kept by prefix.
  auto name = entry.substr(0, entry.find('='));
  return std::ranges::find(kHelperVariables, name) != std::end(kHelperVariables) ||
         std::ranges::any_of(kHelperPrefixes, [name](std::string_view prefix) { return name.starts_with(prefix); });
}

}  // namespace

std::vector<std::string> helper_environment() {
  auto environment = inherited_environment();
  // erase_if keeps the surviving entries in their original order.
  std::erase_if(environment, [](const std::string& entry) { return !reaches_helpers(entry); });
  return environment;
}

}  // namespace vorn
