/*
 * Computes target frames for the listen rail and transcript relative to window "listen", reads
 * RailMode from JSON strings, and merges a page's frame request into the real frame. Every query
 * returns nullopt when "listen" is missing or a measurement fails.
 */
#include "windows/listen_rail_geometry.h"

#include <fmt/format.h>

#include <array>

#include "platform/window_table.h"
#include "windows/window_geometry.h"

namespace vorn {
namespace {

// The order must match the RailMode enumerators, because the reader casts the index straight to
// the enum.
constexpr std::array<std::string_view, 5> kModes{"compact", "transcript", "context", "history", "translate"};
constexpr double kGap = 10;
constexpr double kCompactWidth = 48;
constexpr double kCompactHeight = 230;
constexpr double kPanelWidth = 320;
constexpr double kHistoryWidth = 360;

}  // namespace

Result<RailMode> JsonReader<RailMode>::read(const Json& value) {
  if (!value.is_string()) return fail(invalid_type(value, "enum RailMode"));
  auto name = value.get<std::string>();
  for (std::size_t i = 0; i < kModes.size(); ++i)
    if (kModes[i] == name) return static_cast<RailMode>(i);
  // A non-string value fails with a type error, and an unknown name fails with the list of
  // accepted names.
  return fail(fmt::format(
      "unknown variant `{}`, expected one of `compact`, `transcript`, `context`, `history`, `translate`", name));
}

std::optional<LogicalRect> rail_target_rect(const WindowGeometry& windows, RailMode mode) {
  if (!windows.exists(label_of(AppWindow::listen))) return std::nullopt;
  auto position = logical_position(windows, label_of(AppWindow::listen));
  if (!position) return std::nullopt;
  auto [x, y] = *position;
  switch (mode) {
    case RailMode::compact: {
      auto size = logical_size(windows, label_of(AppWindow::listen));
      if (!size) return std::nullopt;
      // For example, listen at x 500, y 100 and height 300 gives x 442, y 135 and size 48×230. If
      // listen is shorter than 230, the rail's top rises above listen's top.
      return LogicalRect{x - kCompactWidth - kGap, y + (size->height - kCompactHeight) / 2, kCompactWidth,
                         kCompactHeight};
    }
    case RailMode::transcript:
    case RailMode::translate:
    case RailMode::history: {
      // With listen at x 500, a transcript or translate rect starts at x 170 and a history rect at
      // x 130. The height is listen's own, or 230 when it cannot be measured.
      double width = mode == RailMode::history ? kHistoryWidth : kPanelWidth;
      return LogicalRect{x - kGap - width, y, width, listen_height(windows).value_or(kCompactHeight)};
    }
    case RailMode::context:
      // Context mode keeps listen's top-left corner with a fixed 600×420 size.
      return LogicalRect{x, y, 600, 420};
  }
  // Reached only for a value outside the enumerators.
  return std::nullopt;
}

std::optional<LogicalPoint> transcript_position(const WindowGeometry& windows) {
  if (!windows.exists(label_of(AppWindow::listen))) return std::nullopt;
  auto frame = logical_frame(windows, label_of(AppWindow::listen));
  if (!frame) return std::nullopt;
  // The transcript sits 10 right of listen with its top edge aligned.
  return LogicalPoint{frame->x + frame->width + kGap, frame->y};
}

std::optional<double> listen_height(const WindowGeometry& windows) {
  if (!windows.exists(label_of(AppWindow::listen))) return std::nullopt;
  auto size = logical_size(windows, label_of(AppWindow::listen));
  if (!size) return std::nullopt;
  return size->height;
}

LogicalRect atomic_frame(LogicalRect current, const FrameRequest& r) {
  // For example, a current y of 100 and height of 300, with from_height 280 and y - from_y = -20,
  // gives 100 + 20 - 20 = 100.
  return LogicalRect{current.x + (r.x - r.from_x), current.y + (current.height - r.from_height) + (r.y - r.from_y),
                     r.width, r.height};
}

}  // namespace vorn
