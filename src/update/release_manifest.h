#pragma once
// The release manifest "latest.json" and the order of release versions.
//
//   {"version": "1.2.0", "notes": "...", "pub_date": "2026-12-01T10:00:00Z",
//    "platforms": {"linux-x86_64": {"url": "https://.../vorn-1.2.0-linux-x86_64.tar.gz",
//                                   "signature": "<base64 of the .minisig file>", "size": 12345678}}}
//
// "notes", "pub_date" and "size" may be absent; "size" bounds the download when given.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vorn {

struct ReleaseEntry {
  std::string version;
  std::optional<std::string> notes;
  std::string url;
  std::string signature;  // the .minisig file's text
  std::optional<std::uint64_t> size;
};

// "linux-x86_64" or "linux-aarch64": the manifest's name for the platform this build runs on.
std::string_view release_platform();

// The entry for `platform`, or why the manifest cannot be used.
[[nodiscard]] Result<ReleaseEntry> read_manifest(std::string_view body, std::string_view platform);

// Orders "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]" versions (a leading "v" allowed) the semantic-versioning
// way; nothing when either is not such a version.
std::optional<std::strong_ordering> compare_versions(std::string_view a, std::string_view b);

}  // namespace vorn
