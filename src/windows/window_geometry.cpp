/*
 * Turns a window's physical outer position, inner size and monitor work area into logical points
 * by dividing each by the scale factor the window reports. The scale is fetched first, and any
 * failing query fails the whole result. The exception is the work area, which falls back to none.
 */
#include "windows/window_geometry.h"

namespace vorn {

Result<LogicalPoint> logical_position(const WindowGeometry& windows, std::string_view label) {
  double s = VORN_TRY(windows.scale_factor(label));
  auto p = VORN_TRY(windows.outer_position(label));
  // With scale 2, a window at (300, 120) pixels sits at (150, 60) points.
  return LogicalPoint{p.x / s, p.y / s};
}

Result<LogicalSize> logical_size(const WindowGeometry& windows, std::string_view label) {
  double s = VORN_TRY(windows.scale_factor(label));
  auto size = VORN_TRY(windows.inner_size(label));
  return LogicalSize{size.width / s, size.height / s};
}

Result<LogicalFrame> logical_frame(const WindowGeometry& windows, std::string_view label) {
  double s = VORN_TRY(windows.scale_factor(label));
  auto p = VORN_TRY(windows.outer_position(label));
  auto size = VORN_TRY(windows.inner_size(label));
  return LogicalFrame{s, p.x / s, p.y / s, size.width / s, size.height / s};
}

LogicalRect rect_of(const LogicalFrame& frame) {
  return {frame.x, frame.y, frame.width, frame.height};
}

std::optional<LogicalRect> logical_work_area(const WindowGeometry& windows, std::string_view label) {
  auto scale = windows.scale_factor(label);
  auto area = windows.monitor_work_area(label);
  // A failed scale query, a failed area query or a monitor without a work area all give none.
  if (!scale || !area || !*area) return std::nullopt;
  const auto& px = **area;
  double s = *scale;
  return LogicalRect{px.x / s, px.y / s, px.width / s, px.height / s};
}

}  // namespace vorn
