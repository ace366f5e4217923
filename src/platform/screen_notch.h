#pragma once
// The camera housing cut into the top of a screen. Linux screens have none; automation runs may simulate
// one with VORN_TEST_NOTCH="x,y,width,height" (logical points from the top left of the monitor that holds
// window "main"), so that the notch strip is built and tested for real.
#include <optional>
#include <string_view>

#include "platform/window_system.h"

namespace vorn {

// nullopt unless the text is four finite numbers separated by commas, with a positive width and height.
std::optional<LogicalRect> parse_notch_area(std::string_view text);

std::optional<LogicalRect> screen_notch_area(bool automation_mode);

}  // namespace vorn
