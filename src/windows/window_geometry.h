#pragma once
// A window's outer frame in logical points (physical pixels over the window's own scale factor).
#include <optional>
#include <string_view>

#include "platform/window_system.h"

namespace vorn {

struct LogicalFrame {
  double scale = 1, x = 0, y = 0, width = 0, height = 0;
};

[[nodiscard]] Result<LogicalPoint> logical_position(const WindowGeometry& windows, std::string_view label);
[[nodiscard]] Result<LogicalSize> logical_size(const WindowGeometry& windows, std::string_view label);
[[nodiscard]] Result<LogicalFrame> logical_frame(const WindowGeometry& windows, std::string_view label);
[[nodiscard]] LogicalRect rect_of(const LogicalFrame& frame);
// The work area of the monitor holding the window, in the window's logical points; none when the display
// tells none or the query fails.
[[nodiscard]] std::optional<LogicalRect> logical_work_area(const WindowGeometry& windows, std::string_view label);

}  // namespace vorn
