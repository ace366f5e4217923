#pragma once
// A window's outer frame in logical points (physical pixels over the window's own scale factor).
#include <string_view>

#include "platform/window_system.h"

namespace vorn {

struct LogicalFrame {
  double scale = 1, x = 0, y = 0, width = 0, height = 0;
};

[[nodiscard]] Result<LogicalPoint> logical_position(const WindowGeometry& windows, std::string_view label);
[[nodiscard]] Result<LogicalSize> logical_size(const WindowGeometry& windows, std::string_view label);
[[nodiscard]] Result<LogicalFrame> logical_frame(const WindowGeometry& windows, std::string_view label);

}  // namespace vorn
