#pragma once
// Where the listen rail and transcript go relative to window "listen", and the frame update the rail's
// animation asks for.
#include <optional>

#include "core/json_read.h"
#include "platform/window_system.h"

namespace vorn {

enum class RailMode { compact, transcript, context, history, translate };

template <>
struct JsonReader<RailMode> {
  static Result<RailMode> read(const Json& value);
};

// nullopt when "listen" is missing or a query the mode needs fails.
std::optional<LogicalRect> rail_target_rect(const WindowGeometry& windows, RailMode mode);
std::optional<LogicalPoint> transcript_position(const WindowGeometry& windows);
std::optional<double> listen_height(const WindowGeometry& windows);

// What the page believes its frame is and the frame it wants, logical, y downwards.
struct FrameRequest {
  double from_x = 0, from_y = 0, from_height = 0, x = 0, y = 0, width = 0, height = 0;
};
// Applies only the page's differences to the real frame: the left edge moves by x - fromX, the top edge
// by y - fromY (measured against the height the page believed), the size becomes the wanted one.
LogicalRect atomic_frame(LogicalRect current, const FrameRequest& request);

}  // namespace vorn
