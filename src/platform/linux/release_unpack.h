#pragma once
// Unpacks the tree of a release package (its lib/vorn/ entries) into an empty folder. Every entry is
// created beneath that folder's descriptor without following a link, so no name in the archive can
// reach outside it.
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "core/result.h"

namespace vorn {

inline constexpr std::uint64_t kMaxUnpackedBytes = 2ull << 30;

[[nodiscard]] Status unpack_release_tree(std::string_view package, const std::filesystem::path& folder);

}  // namespace vorn
