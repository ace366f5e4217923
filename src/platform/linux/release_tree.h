#pragma once
// The installed tree of a release package (~/.local/lib/vorn) and its atomic replacement.
//
// A release package is a gzip'd tar laid out as the per-user prefix it unpacks into: lib/vorn/ (the
// tree: the executable "vorn", native-bin/, the marker file holding the version), bin/vorn (the
// launcher) and share/applications/vorn.desktop. An update replaces only the tree: it unpacks lib/vorn/
// into a staging folder beside the tree, flushes it to disk, swaps it in with one rename and keeps the
// replaced tree beside it until the new version has started once. Installs and clean-ups, in whichever
// process, hold a lock on a file beside the tree, so that a clean-up never removes what an install uses.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "core/unique_fd.h"

namespace vorn {

// Present in a tree made by the packaging and nowhere else; holds the tree's version.
inline constexpr std::string_view kReleaseTreeMarker = ".vorn-release";

// The tree the running executable belongs to, when it is a release package's tree.
std::optional<std::filesystem::path> running_release_tree();

struct ReleaseInstall {
  std::filesystem::path tree;
  std::string version;  // offered: the package's marker must hold it
  // The executable this process runs (the kernel follows it through renames): the folder holding it
  // is never removed.
  std::filesystem::path running_executable = "/proc/self/exe";
};

// Installs the package's tree in place of `install.tree`; returns the new tree's executable. On failure
// the tree is unchanged. Once the new tree is in place the install has succeeded: what fails after that
// is only logged.
[[nodiscard]] Result<std::filesystem::path> install_release(std::string_view package, const ReleaseInstall& install);

// The folders and the lock file beside `tree` that an install uses.
std::filesystem::path staging_folder(const std::filesystem::path& tree);
std::filesystem::path replaced_folder(const std::filesystem::path& tree);
std::filesystem::path lock_file(const std::filesystem::path& tree);

enum class LockWait { until_free, give_up_when_held };
// Holds the tree's lock while the descriptor lives; nothing when it is held and `wait` gives up.
[[nodiscard]] Result<std::optional<UniqueFd>> lock_release_tree(const std::filesystem::path& tree, LockWait wait);

// Run by the primary instance once the new version has started: removes the tree it replaced and what
// an interrupted install left, unless an install is running now.
[[nodiscard]] Status remove_replaced_tree(const std::filesystem::path& tree);

}  // namespace vorn
