#pragma once
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace vorn {

// A later launch of the app: bring "main" forward unless a sign-in, permissions or update window is open.
// The arguments and the folder are not read here (deep links arrive through the deep-link service).
void second_instance_handler(WindowSystem& windows, const std::vector<std::string>& args, const std::string& cwd);

}  // namespace vorn
