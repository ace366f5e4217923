#pragma once
// The installed tree of a release package (~/.local/lib/vorn) and its atomic replacement.
//
// A release package is a gzip'd tar laid out as the per-user prefix it unpacks into: lib/vorn/ (the
// tree: the executable "vorn", native-bin/, the marker file), bin/vorn (the launcher) and
// share/applications/vorn.desktop. An update replaces only the tree: it unpacks lib/vorn/ into a staging
// folder beside the tree, flushes it to disk, swaps it in with one rename and keeps the replaced tree
// beside it until the new version has started once.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/result.h"

namespace vorn {

// Present in a tree made by the packaging and nowhere else.
inline constexpr std::string_view kReleaseTreeMarker = ".vorn-release";
inline constexpr std::uint64_t kMaxUnpackedBytes = 2ull << 30;

// The tree the running executable belongs to, when it is a release package's tree.
std::optional<std::filesystem::path> running_release_tree();

// Installs the package's tree in place of `tree`; returns the new tree's executable. On failure `tree`
// is unchanged.
[[nodiscard]] Result<std::filesystem::path> install_release(std::string_view package,
                                                            const std::filesystem::path& tree);

// The folders beside `tree` that an install uses.
std::filesystem::path staging_folder(const std::filesystem::path& tree);
std::filesystem::path replaced_folder(const std::filesystem::path& tree);

// Run by the new version once it has started: removes the tree it replaced.
[[nodiscard]] Status remove_replaced_tree(const std::filesystem::path& tree);

}  // namespace vorn
