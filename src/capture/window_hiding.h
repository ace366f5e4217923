#pragma once
// Hiding the app's own windows around a screen grab. Main thread.
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace vorn {

// Hides every visible window and answers the labels it hid.
std::vector<std::string> hide_visible_windows(WindowVisibility& windows);

// Shows the windows again.
void show_windows(WindowVisibility& windows, const std::vector<std::string>& labels);

}  // namespace vorn
