#pragma once
// Our audio helper as a child process: its standard output and error on pipes, standard input
// inherited, and only the environment a helper of ours starts with.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/unique_fd.h"
#include "platform/child_process.h"

namespace vorn {

struct SpawnedHelper {
  std::shared_ptr<ChildProcess> child;  // the output reader and the session's stop both end it
  UniqueFd stdout_fd;
  UniqueFd stderr_fd;
};

// The error text is the system's.
Result<SpawnedHelper> spawn_helper(const std::filesystem::path& program, const std::vector<std::string>& args);

}  // namespace vorn
