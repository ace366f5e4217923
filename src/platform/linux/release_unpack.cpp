/*
 * Unpacks a gzip-compressed tar held in memory into a folder, keeping only the entries under
 * lib/vorn/. unpack_release_tree reads the headers in order. For each entry, tree_components turns
 * the name into checked path components, make_folders walks or creates the parent folders one
 * component at a time through openat2, and write_file copies the entry's data blocks into a newly
 * created file. One running byte total is shared by every write_file call, so the size cap applies
 * to the whole archive rather than to each file. The first failure ends the unpack with an error,
 * and files already written are left in place.
 */
#include "platform/linux/release_unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "core/owned.h"
#include "core/unique_fd.h"

namespace vorn {
namespace {

// The prefix is removed from each name, so "lib/vorn/bin/x" lands at "bin/x" under the target
// folder. Because of the trailing slash, "lib/vornx" does not match.
constexpr std::string_view kTreePrefix = "lib/vorn/";

std::string os_error(std::string_view what, std::string_view name) {
  // Reads errno, so it must be called straight after the failing system call, before any other
  // call can change errno.
  return fmt::format("{} {}: {}", what, name, std::strerror(errno));
}

// Opens `name`, one component, beneath the folder `parent`; a link or a way out fails.
UniqueFd open_beneath(int parent, const std::string& name, int flags, mode_t mode = 0) {
  // Zero-initialised because openat2 rejects nonzero fields it does not expect.
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
  // openat2 fails with EINVAL if a mode is given without O_CREAT, so the mode is passed only when
  // creating.
  how.mode = (flags & O_CREAT) ? mode : 0;
  // RESOLVE_BENEATH refuses absolute names and ".." escapes, and RESOLVE_NO_SYMLINKS fails with
  // ELOOP on any link, including the last component.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  // On failure the UniqueFd holds -1 and errno is set; callers test get() < 0.
  return UniqueFd(static_cast<int>(::syscall(SYS_openat2, parent, name.c_str(), &how, sizeof how)));
}

// The components of the entry's path inside the tree: nothing for the tree's own folder or for entries
// outside it, an error for a path that is absolute or has an empty, "." or ".." component.
Result<std::optional<std::vector<std::string>>> tree_components(std::string_view name) {
  using Components = std::optional<std::vector<std::string>>;
  // Example: "./lib/vorn/share/" becomes "lib/vorn/share/", then "share/", then "share", which
  // gives one component. "lib/vorn/" strips to empty and yields nothing. "lib/vorn/a//b" has an
  // empty part and fails.
  std::string_view path = name;
  if (path.starts_with("./")) path.remove_prefix(2);
  if (!path.starts_with(kTreePrefix)) return Components{};
  path.remove_prefix(kTreePrefix.size());
  if (path.ends_with('/')) path.remove_suffix(1);  // a folder's name
  if (path.empty()) return Components{};
  std::vector<std::string> parts;
  for (;;) {
    auto end = path.find('/');
    auto part = path.substr(0, end);
    if (part.empty() || part == "." || part == "..")
      return fail(fmt::format("the update package holds an unsafe path: {}", name));
    parts.emplace_back(part);
    if (end == std::string_view::npos) return Components(std::move(parts));
    path.remove_prefix(end + 1);
  }
}

// The folder of the components' first `count`, each created beneath `root` when missing.
Result<UniqueFd> make_folders(int root, const std::vector<std::string>& parts, std::size_t count,
                              std::string_view name) {
  UniqueFd folder(::dup(root));
  if (folder.get() < 0) return fail(os_error("cannot open the folder of", name));
  for (std::size_t i = 0; i < count; ++i) {
    // EEXIST is accepted so that shared parents and repeated folder entries pass.
    if (::mkdirat(folder.get(), parts[i].c_str(), 0755) != 0 && errno != EEXIST)
      return fail(os_error("cannot create the folder of", name));
    // An O_PATH descriptor is enough to serve as the base for the next mkdirat and openat2.
    // Opening with O_DIRECTORY also rejects a non-folder that already sits at that name.
    UniqueFd next = open_beneath(folder.get(), parts[i], O_PATH | O_DIRECTORY);
    if (next.get() < 0) return fail(os_error("cannot open the folder of", name));
    folder = std::move(next);
  }
  return folder;
}

Status write_file(archive* reader, int folder, const std::string& leaf, mode_t mode, std::string_view name,
                  std::uint64_t& unpacked) {
  // O_EXCL makes a duplicate entry, or a name already present, fail with EEXIST instead of
  // overwriting it. The mask drops special and write bits, so 04777 becomes 0755.
  UniqueFd fd = open_beneath(folder, leaf, O_WRONLY | O_CREAT | O_EXCL, mode & 0755);
  if (fd.get() < 0) return fail(os_error("cannot create", name));
  const void* block = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  for (;;) {
    // Each block comes with its offset, and pwrite places it there, so gaps between blocks stay
    // unwritten.
    int status = archive_read_data_block(reader, &block, &size, &offset);
    if (status == ARCHIVE_EOF) break;
    if (status != ARCHIVE_OK)
      return fail(fmt::format("the update package is damaged: {}", archive_error_string(reader)));
    // The total is checked before the block is written, so the block that would cross the limit
    // never reaches the disk.
    unpacked += size;
    if (unpacked > kMaxUnpackedBytes) return fail("the update package unpacks to more than the size allowed");
    if (::pwrite(fd.get(), block, size, offset) != static_cast<ssize_t>(size))
      return fail(os_error("cannot write", name));
  }
  // A failing close is reported as a write failure too, since delayed write errors can surface
  // there.
  if (::fsync(fd.get()) != 0 || !fd.close()) return fail(os_error("cannot write", name));
  return {};
}

}  // namespace

Status unpack_release_tree(std::string_view package, const std::filesystem::path& folder) {
  // All entries are resolved relative to this descriptor and never by path string.
  UniqueFd root(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) return fail(os_error("cannot open", folder.string()));
  Owned<archive, archive_read_free> reader(archive_read_new());
  if (!reader) return fail("cannot read the update package: out of memory");
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_format_tar(reader.get());
  // libarchive reads straight from `package`, so the caller's bytes must stay alive until this
  // function returns.
  if (archive_read_open_memory(reader.get(), package.data(), package.size()) != ARCHIVE_OK)
    return fail(fmt::format("the update package is not a release archive: {}", archive_error_string(reader.get())));
  std::uint64_t unpacked = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    int status = archive_read_next_header(reader.get(), &entry);
    // An archive with no lib/vorn/ entries succeeds and creates nothing.
    if (status == ARCHIVE_EOF) return {};
    if (status != ARCHIVE_OK)
      return fail(fmt::format("the update package is damaged: {}", archive_error_string(reader.get())));
    const char* entry_name = archive_entry_pathname(entry);
    // A missing pathname becomes empty, which tree_components skips.
    std::string_view name = entry_name ? entry_name : "";
    auto parts = VORN_TRY(tree_components(name));
    if (!parts) continue;
    switch (archive_entry_filetype(entry)) {
      case AE_IFDIR:
        if (auto made = make_folders(root.get(), *parts, parts->size(), name); !made)
          return std::unexpected(made.error());
        break;
      case AE_IFREG: {
        // The component list is never empty here, so size() - 1 cannot wrap. Parent folders are
        // made even when the archive lists no folder entries.
        auto parent = VORN_TRY(make_folders(root.get(), *parts, parts->size() - 1, name));
        VORN_TRY_VOID(write_file(reader.get(), parent.get(), parts->back(), archive_entry_perm(entry), name, unpacked));
        break;
      }
      default:
        // Links, devices and pipes abort the whole unpack rather than being skipped.
        return fail(fmt::format("the update package holds an entry that is not a file or folder: {}", name));
    }
  }
}

}  // namespace vorn
