/*
 * Replaces a file through a uniquely named temp file beside it, and removes temp files that a
 * killed write left behind. Both functions rely on the same "<name>.tmp-" prefix followed by six
 * template characters, which is how the cleanup recognizes leftovers.
 */
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "core/unique_fd.h"

namespace vorn {

namespace {

constexpr std::string_view kTempInfix = ".tmp-";

std::string os_error(const std::filesystem::path& file, std::string_view action) {
  return fmt::format("Failed to {} {}: {}", action, file.string(), std::strerror(errno));
}

// Loops over partial writes and retries on EINTR; a write of zero bytes counts as a failure so
// that the loop cannot spin.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    auto n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

Status write_file_atomically(const std::filesystem::path& file, std::string_view bytes) {
  auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  // The temp file goes in the target's folder, so the rename stays on one filesystem; mkostemp
  // replaces the six X's.
  std::string temp = file.string() + std::string(kTempInfix) + "XXXXXX";
  UniqueFd out(::mkostemp(temp.data(), O_CLOEXEC));
  if (out.get() < 0) return fail(os_error(file, "write"));
  // On any failure before the rename, this removes the temp file; after the rename, the temp name
  // no longer exists.
  auto discard = [&](std::string message) {
    ::unlink(temp.c_str());
    return fail(std::move(message));
  };
  if (!write_all(out.get(), bytes)) return discard(os_error(file, "write"));
  if (::fsync(out.get()) != 0) return discard(os_error(file, "flush"));
  // close can report a delayed write error, so its failure counts as a failed write.
  if (!out.close()) return discard(os_error(file, "write"));
  if (::rename(temp.c_str(), file.c_str()) != 0) return discard(os_error(file, "replace"));
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // This fsync makes the rename itself durable; if it fails, the new content is still already in
  // place.
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) return fail(os_error(folder, "flush"));
  return {};
}

void remove_stale_temp_files(const std::filesystem::path& file) {
  std::error_code ec;
  auto prefix = file.filename().string() + std::string(kTempInfix);
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    auto name = entry.path().filename().string();
    // Only names with exactly six characters after the prefix are removed, matching the mkostemp
    // template; errors from listing or removal are ignored.
    if (name.starts_with(prefix) && name.size() == prefix.size() + 6) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace vorn
