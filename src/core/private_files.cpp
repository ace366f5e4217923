/*
 * Creates or tightens the app's private folders and files by setting the mode through a descriptor
 * for the very object opened, and reports failures with the action, the path and the errno text.
 */
#include "core/private_files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "core/unique_fd.h"

namespace vorn {
namespace {

// errno is read here, so this must be called straight after the failing system call, with nothing
// in between that could change it.
Status os_failure(std::string_view action, const std::filesystem::path& path) {
  return fail(fmt::format("cannot {} {}: {}", action, path.string(), std::strerror(errno)));
}

}  // namespace

Status make_private_dir(const std::filesystem::path& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return os_failure("create", dir);
  // O_NOFOLLOW: a link put in the folder's place is not followed to tighten what it points at.
  UniqueFd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return os_failure("open", dir);
  if (::fchmod(fd.get(), 0700) != 0) return os_failure("protect", dir);
  return {};
}

Status make_private_file(const std::filesystem::path& file) {
  // Without O_EXCL an existing file opens too and only has its mode reset; with O_NOFOLLOW a
  // symlink at the path makes the open fail.
  UniqueFd fd(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) return os_failure("create", file);
  if (::fchmod(fd.get(), 0600) != 0) return os_failure("protect", file);
  return {};
}

}  // namespace vorn
