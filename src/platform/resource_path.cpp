/*
 * Finds shipped files starting from the real location of the running executable, read from the
 * /proc/self/exe link, and checks that the file exists before returning its path.
 */
#include "platform/resource_path.h"

#include <fmt/format.h>

#include <system_error>

namespace vorn {

Result<std::filesystem::path> resource_path(std::string_view relative) {
  std::error_code error;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return fail(fmt::format("/proc/self/exe: {}", error.message()));
  return resource_path_in(exe.parent_path(), relative);
}

Result<std::filesystem::path> resource_path_in(const std::filesystem::path& exe_folder, std::string_view relative) {
  std::error_code error;
  auto folder = exe_folder;
  // For /usr/bin/app with no /usr/bin/native-bin, the folder becomes /usr/lib/vorn, because
  // parent_path of /usr/bin is /usr.
  if (!std::filesystem::is_directory(folder / "native-bin")) folder = folder.parent_path() / "lib" / "vorn";
  auto path = folder / std::filesystem::path(relative);
  // If exists reports an error through `error`, it returns false, so that case also ends in "not
  // found".
  if (!std::filesystem::exists(path, error)) return fail(fmt::format("{} not found", path.string()));
  return path;
}

}  // namespace vorn
