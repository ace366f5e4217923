/*
 * Replaces a release tree under the tree's lock. install_release unpacks the package into a
 * staging folder beside the tree, checks that it holds a runnable executable and the offered
 * version, and flushes its folders. It then swaps it with the tree in one RENAME_EXCHANGE and
 * renames the old tree to the previous folder. remove_replaced_tree later removes the staging and
 * previous folders, but only when it can take the lock at once. Errors carry errno text or
 * std::error_code messages.
 */
#include "platform/linux/release_tree.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/log.h"
#include "platform/linux/release_unpack.h"

namespace vorn {
namespace fs = std::filesystem;
namespace {

std::string os_error(std::string_view what, const fs::path& path) {
  return fmt::format("{} {}: {}", what, path.string(), std::strerror(errno));
}

// A folder's own descriptor is flushed so that its entries, not only file data, reach the disk.
Status sync_path(const fs::path& path) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0 || ::fsync(fd.get()) != 0) return fail(os_error("cannot flush", path));
  return {};
}

Status sync_folders(const fs::path& root) {
  VORN_TRY_VOID(sync_path(root));
  std::error_code error;
  // Subfolders are flushed without following symlinks; the first failure ends the walk.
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

// The version a tree's marker holds, without its line end; nothing without a marker.
std::optional<std::string> marker_version(const fs::path& tree) {
  std::ifstream in(tree / kReleaseTreeMarker);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  // Trailing whitespace goes, so a marker holding "1.4.0\n" reads as "1.4.0".
  std::string version = text.str();
  while (!version.empty() && std::isspace(static_cast<unsigned char>(version.back()))) version.pop_back();
  return version;
}

bool holds_executable(const fs::path& folder, const fs::path& executable) {
  struct stat candidate {
  }, running{};
  // Same device and inode: the folder's vorn is the very file this process runs, even after
  // renames.
  return ::stat((folder / "vorn").c_str(), &candidate) == 0 && ::stat(executable.c_str(), &running) == 0 &&
         candidate.st_dev == running.st_dev && candidate.st_ino == running.st_ino;
}

Status stage(std::string_view package, const fs::path& staging, std::string_view version) {
  // Leftovers of an interrupted stage are cleared first, so the folder starts empty.
  VORN_TRY_VOID(remove_folder(staging));
  std::error_code error;
  fs::create_directory(staging, error);
  if (error) return fail(fmt::format("cannot create {}: {}", staging.string(), error.message()));
  VORN_TRY_VOID(unpack_release_tree(package, staging));
  auto staged_version = marker_version(staging);
  // The executable must exist and be runnable, and the marker must be present.
  if (::access((staging / "vorn").c_str(), X_OK) != 0 || !staged_version)
    return fail("the update package holds no application");
  if (*staged_version != version)
    return fail(fmt::format("the update package holds version {} where {} was offered", *staged_version, version));
  return sync_folders(staging);
}

}  // namespace

fs::path staging_folder(const fs::path& tree) {
  // e.g. ~/.local/lib/vorn gives ~/.local/lib/.vorn-staging: a hidden sibling on the same parent,
  // as a rename between the two needs.
  return tree.parent_path() / fmt::format(".{}-staging", tree.filename().native());
}

fs::path replaced_folder(const fs::path& tree) {
  return tree.parent_path() / fmt::format(".{}-previous", tree.filename().native());
}

fs::path lock_file(const fs::path& tree) {
  return tree.parent_path() / fmt::format(".{}.lock", tree.filename().native());
}

Result<std::optional<UniqueFd>> lock_release_tree(const fs::path& tree, LockWait wait) {
  fs::path path = lock_file(tree);
  // Created when missing and never removed; the lock belongs to this open descriptor and ends when
  // it is closed.
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0) return fail(os_error("cannot open", path));
  // An exclusive flock; LOCK_NB makes a held lock fail with EWOULDBLOCK instead of waiting.
  int operation = LOCK_EX | (wait == LockWait::give_up_when_held ? LOCK_NB : 0);
  int locked = 0;
  // Retried only when a signal interrupts the wait.
  while ((locked = ::flock(fd.get(), operation)) != 0 && errno == EINTR) {
  }
  if (locked == 0) return std::optional<UniqueFd>(std::move(fd));
  // Held elsewhere and told not to wait: an empty optional, not an error.
  if (errno == EWOULDBLOCK && wait == LockWait::give_up_when_held) return std::optional<UniqueFd>{};
  return fail(os_error("cannot lock", path));
}

std::optional<fs::path> running_release_tree() {
  std::error_code error;
  auto exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  auto tree = exe.parent_path();
  // A folder without the marker, such as a build folder, is no release tree.
  if (!fs::is_regular_file(tree / kReleaseTreeMarker, error)) return std::nullopt;
  return tree;
}

Result<fs::path> install_release(std::string_view package, const ReleaseInstall& install) {
  const fs::path& tree = install.tree;
  fs::path staging = staging_folder(tree);
  fs::path replaced = replaced_folder(tree);
  // Kept in its result: moved out of it, the descriptor reads as maybe unset to GCC 12's optimizer, which
  // stops the Release build.
  auto lock = lock_release_tree(tree, LockWait::until_free);
  if (!lock) return std::unexpected(std::move(lock).error());
  // An earlier try in this process swapped it in but could not start it.
  if (marker_version(tree) == install.version) return tree / "vorn";
  // Removing either folder would delete the program this process runs, so the install stops before
  // touching them.
  for (const auto& folder : {staging, replaced})
    if (holds_executable(folder, install.running_executable))
      return fail("Vorn has already installed an update: quit Vorn and start it again to use it");

  if (auto staged = stage(package, staging, install.version); !staged) {
    // The next install or start clears it anyway.
    if (auto removed = remove_folder(staging); !removed) log::app()->warn("{}", removed.error());
    return std::unexpected(staged.error());
  }
  // The tree of an earlier update lingers only when its version never started; it goes now.
  VORN_TRY_VOID(remove_folder(replaced));
  // Both names swap atomically: afterwards the tree holds the new version and staging the old one,
  // with no moment without a tree.
  if (::renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, tree.c_str(), RENAME_EXCHANGE) != 0)
    return fail(os_error("cannot swap in the new version at", tree));

  // The new version is installed: what follows only tidies up, and the next start finishes it.
  if (::rename(staging.c_str(), replaced.c_str()) != 0)
    log::app()->warn("{}", os_error("cannot keep the replaced version at", replaced));
  // Flushing the parent makes both renames durable.
  if (auto synced = sync_path(tree.parent_path()); !synced) log::app()->warn("{}", synced.error());
  return tree / "vorn";
}

Status remove_replaced_tree(const fs::path& tree) {
  // An error only when the lock file cannot be opened or locked for another reason than being
  // held.
  auto lock = VORN_TRY(lock_release_tree(tree, LockWait::give_up_when_held));
  if (!lock) return {};  // an install runs: it uses both folders, and the next start tidies up
  // Staging goes first; when that fails the previous folder stays for a later call.
  VORN_TRY_VOID(remove_folder(staging_folder(tree)));
  return remove_folder(replaced_folder(tree));
}

}  // namespace vorn
