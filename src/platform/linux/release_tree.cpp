#include "platform/linux/release_tree.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/log.h"
#include "core/unique_fd.h"
#include "platform/linux/c_owner.h"

namespace vorn {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kTreePrefix = "lib/vorn/";

std::string os_error(std::string_view what, const fs::path& path) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(errno));
}

Status sync_path(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0) return fail(os_error("cannot flush", path));
  return {};
}

// The entry's path inside the tree, nothing for entries outside it, or an error for an unsafe path.
Result<std::optional<fs::path>> tree_path(std::string_view name) {
  if (name.starts_with("./")) name.remove_prefix(2);
  if (!name.starts_with(kTreePrefix)) return std::optional<fs::path>{};
  fs::path relative(name.substr(kTreePrefix.size()));
  for (const auto& part : relative)
    if (part == "..") return fail(fmt::format("the update package holds an unsafe path: {}", name));
  return std::optional<fs::path>(relative);
}

Status write_file(archive* reader, const fs::path& path, mode_t mode, std::uint64_t& unpacked) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0755));
  if (fd.get() < 0) return fail(os_error("cannot create", path));
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    int status = archive_read_data_block(reader, &block, &size, &offset);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK)
      return fail(fmt::format("the update package is damaged: {}", archive_error_string(reader)));
    unpacked += size;
    if (unpacked > kMaxUnpackedBytes) return fail("the update package unpacks to more than the size allowed");
    if (::pwrite(fd.get(), block, size, offset) != static_cast<ssize_t>(size))
      return fail(os_error("cannot write", path));
  }
  if (::fsync(fd.get()) != 0 || !fd.close()) return fail(os_error("cannot write", path));
  return {};
}

Status unpack_tree(std::string_view package, const fs::path& staging) {
  Owned<archive, archive_read_free> reader(archive_read_new());
  if (!reader) return fail("cannot read the update package: out of memory");
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  if (archive_read_open_memory(reader.get(), package.data(), package.size()) != ARCHIVE_OK)
    return fail(fmt::format("the update package is not a release archive: {}", archive_error_string(reader.get())));
  std::uint64_t unpacked = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    int status = archive_read_next_header(reader.get(), &entry);
    if (status == ARCHIVE_EOF) return {};
    if (status != ARCHIVE_OK)
      return fail(fmt::format("the update package is damaged: {}", archive_error_string(reader.get())));
    const char* name = archive_entry_pathname(entry);
    auto relative = VORN_TRY(tree_path(name ? name : ""));
    if (!relative) continue;
    fs::path target = staging / *relative;
    std::error_code error;
    switch (archive_entry_filetype(entry)) {
      case AE_IFDIR:
        fs::create_directories(target, error);
        if (error) return fail(fmt::format("cannot create {}: {}", target.string(), error.message()));
        break;
      case AE_IFREG:
        fs::create_directories(target.parent_path(), error);
        if (error) return fail(fmt::format("cannot create {}: {}", target.parent_path().string(), error.message()));
        VORN_TRY_VOID(write_file(reader.get(), target, archive_entry_perm(entry), unpacked));
        break;
      default:
        return fail(fmt::format("the update package holds an entry that is not a file or folder: {}", name));
    }
  }
}

Status sync_folders(const fs::path& root) {
  VORN_TRY_VOID(sync_path(root));
  std::error_code error;
  for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
    if (it->is_directory() && !it->is_symlink()) VORN_TRY_VOID(sync_path(it->path()));
  if (error) return fail(fmt::format("cannot list {}: {}", root.string(), error.message()));
  return {};
}

Status remove_folder(const fs::path& path) {
  std::error_code error;
  fs::remove_all(path, error);
  if (error) return fail(fmt::format("cannot remove {}: {}", path.string(), error.message()));
  return {};
}

}  // namespace

fs::path staging_folder(const fs::path& tree) {
  return tree.parent_path() / ("." + tree.filename().string() + "-staging");
}

fs::path replaced_folder(const fs::path& tree) {
  return tree.parent_path() / ("." + tree.filename().string() + "-previous");
}

std::optional<fs::path> running_release_tree() {
  std::error_code error;
  auto exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  auto tree = exe.parent_path();
  if (!fs::is_regular_file(tree / kReleaseTreeMarker, error)) return std::nullopt;
  return tree;
}

Result<fs::path> install_release(std::string_view package, const fs::path& tree) {
  fs::path staging = staging_folder(tree);
  fs::path replaced = replaced_folder(tree);
  VORN_TRY_VOID(remove_folder(staging));
  std::error_code error;
  fs::create_directory(staging, error);
  if (error) return fail(fmt::format("cannot create {}: {}", staging.string(), error.message()));
  auto staged = [&]() -> Status {
    VORN_TRY_VOID(unpack_tree(package, staging));
    if (::access((staging / "vorn").c_str(), X_OK) != 0 || !fs::is_regular_file(staging / kReleaseTreeMarker))
      return fail("the update package holds no application");
    return sync_folders(staging);
  }();
  if (!staged) {
    // The next install clears it anyway.
    if (auto removed = remove_folder(staging); !removed) log::app()->warn("{}", removed.error());
    return std::unexpected(staged.error());
  }
  // The tree of an earlier update lingers only when its version never started; it goes now.
  VORN_TRY_VOID(remove_folder(replaced));
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, tree.c_str(), RENAME_EXCHANGE) != 0)
    return fail(os_error("cannot swap in the new version at", tree));
  if (::rename(staging.c_str(), replaced.c_str()) != 0)
    return fail(os_error("cannot keep the replaced version at", replaced));
  VORN_TRY_VOID(sync_path(tree.parent_path()));
  return tree / "vorn";
}

Status remove_replaced_tree(const fs::path& tree) {
  VORN_TRY_VOID(remove_folder(staging_folder(tree)));
  return remove_folder(replaced_folder(tree));
}

}  // namespace vorn
