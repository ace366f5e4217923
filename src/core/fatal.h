#pragma once
#include <string>

namespace vorn {

// Ends the process abnormally after writing `message` to standard error: nothing is saved, no window
// stays open.
[[noreturn]] void fatal(const std::string& message);

}  // namespace vorn
