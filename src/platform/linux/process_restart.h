#pragma once
// Restarts the process in place: our own executable again, with the arguments it was started with.
#include <string>
#include <vector>

#include "core/result.h"

namespace vorn::gtk {

// Returns only when the new image could not be started.
[[nodiscard]] Status restart_process(const std::vector<std::string>& argv);

}  // namespace vorn::gtk
