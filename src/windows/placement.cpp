#include "windows/placement.h"

#include <algorithm>

namespace vorn {
namespace {

// Rounding of physical pixels may put a window half a point into its neighbour.
constexpr double kTolerance = 0.5;

double right(const LogicalRect& r) {
  return r.x + r.width;
}
double bottom(const LogicalRect& r) {
  return r.y + r.height;
}

bool inside(const LogicalRect& r, const LogicalRect& area) {
  return r.x >= area.x - kTolerance && r.y >= area.y - kTolerance && right(r) <= right(area) + kTolerance &&
         bottom(r) <= bottom(area) + kTolerance;
}

// Slides `start` so that a length `length` lies within [low, high]; one that cannot keeps its start at low.
double slid(double start, double length, double low, double high) {
  return std::max(low, std::min(start, high - length));
}

// The window on `side` of the anchor: centred on it below and above, level with its top beside it; moved
// along the side to stay inside the area.
LogicalRect on_side(const PlacementRequest& r, Side side, LogicalSize size) {
  const auto& a = r.anchor;
  LogicalRect at{0, 0, size.width, size.height};
  switch (side) {
    case Side::below:
    case Side::above:
      at.x = a.x + (a.width - size.width) / 2;
      at.y = side == Side::below ? bottom(a) + kPlacementGap : a.y - kPlacementGap - size.height;
      if (r.area && size.width <= r.area->width) at.x = slid(at.x, size.width, r.area->x, right(*r.area));
      break;
    case Side::right:
    case Side::left:
      at.x = side == Side::right ? right(a) + kPlacementGap : a.x - kPlacementGap - size.width;
      at.y = a.y;
      if (r.area) at.y = slid(at.y, size.height, r.area->y, bottom(*r.area));
      break;
  }
  return at;
}

// The whole strip of the area on that side of the anchor.
LogicalRect room(const LogicalRect& a, const LogicalRect& area, Side side) {
  switch (side) {
    case Side::below:
      return {area.x, bottom(a) + kPlacementGap, area.width, bottom(area) - bottom(a) - kPlacementGap};
    case Side::above:
      return {area.x, area.y, area.width, a.y - kPlacementGap - area.y};
    case Side::right:
      return {right(a) + kPlacementGap, area.y, right(area) - right(a) - kPlacementGap, area.height};
    case Side::left:
      break;
  }
  return {area.x, area.y, a.x - kPlacementGap - area.x, area.height};
}

bool clear_of_others(const PlacementRequest& r, const LogicalRect& frame) {
  if (overlaps(frame, r.anchor)) return false;
  return std::none_of(r.keep_clear.begin(), r.keep_clear.end(),
                      [&](const LogicalRect& kept) { return overlaps(frame, kept); });
}

}  // namespace

bool overlaps(const LogicalRect& a, const LogicalRect& b) {
  return a.x < right(b) - kTolerance && b.x < right(a) - kTolerance && a.y < bottom(b) - kTolerance &&
         b.y < bottom(a) - kTolerance;
}

Placement place_window(const PlacementRequest& r) {
  Side first = r.sides.empty() ? Side::below : r.sides.front();
  for (auto side : r.sides) {
    auto frame = on_side(r, side, r.size);
    if ((!r.area || inside(frame, *r.area)) && clear_of_others(r, frame)) return {frame, side};
  }
  if (!r.area) return {on_side(r, first, r.size), first};
  const auto& area = *r.area;

  // No side holds the whole window: the side with the most room takes it, shrunk to that room if allowed.
  std::optional<Placement> best;
  double best_room = 0;
  for (auto side : r.sides) {
    auto strip = room(r.anchor, area, side);
    if (strip.width <= 0 || strip.height <= 0) continue;
    LogicalSize size = r.size;
    if (r.may_shrink) size = {std::min(size.width, strip.width), std::min(size.height, strip.height)};
    auto frame = on_side(r, side, size);
    if (r.may_shrink && !(inside(frame, area) && clear_of_others(r, frame))) continue;
    double kept = std::min(size.width, strip.width) * std::min(size.height, strip.height);
    if (!best || kept > best_room) best = Placement{frame, side}, best_room = kept;
  }
  if (best) return *best;
  return {on_side(r, first, r.size), first};
}

}  // namespace vorn
