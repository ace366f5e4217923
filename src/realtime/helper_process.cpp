#include "realtime/helper_process.h"

namespace vorn {

Result<SpawnedHelper> spawn_helper(const std::filesystem::path& program, const std::vector<std::string>& args) {
  // Only what the sound server and the locale need: none of the app's secrets or settings.
  auto child = VORN_TRY(spawn_child({.program = program,
                                     .args = args,
                                     .environment = helper_environment(),
                                     .output = ChildStream::pipe(),
                                     .error = ChildStream::pipe()}));
  return SpawnedHelper{std::move(child.process), std::move(child.output), std::move(child.error)};
}

}  // namespace vorn
