#pragma once
// Where a window goes by another one, its anchor, on the work area: on the first side of the anchor where
// it fits whole (by default below, then above, then beside), never over the anchor or the windows it must
// leave clear (the launcher bar above all). Logical points throughout.
#include <optional>
#include <vector>

#include "platform/window_system.h"

namespace vorn {

enum class Side { below, above, right, left };

inline constexpr double kPlacementGap = 10;

struct PlacementRequest {
  LogicalRect anchor;
  LogicalSize size;
  std::optional<LogicalRect> area;      // none: no edge limits it
  std::vector<LogicalRect> keep_clear;  // besides the anchor
  std::vector<Side> sides{Side::below, Side::above, Side::right, Side::left};
  // Where no side has room for the whole window: shrink it to the side with the most room. Without it,
  // the window keeps its size on that side, past the edge of the area if need be.
  bool may_shrink = false;
};

struct Placement {
  LogicalRect frame;
  Side side;
};

[[nodiscard]] Placement place_window(const PlacementRequest& request);

// Whether two rectangles share more than an edge.
[[nodiscard]] bool overlaps(const LogicalRect& a, const LogicalRect& b);

}  // namespace vorn
