/*
 * Lays out the docked windows next to the bar. Normally they form one centred row in the order
 * listen, context, input. When all three are docked and shown and listen is wider than the
 * threshold, listen sits alone with context and input centred on a second row below it. plan_row
 * measures the docked, visible windows and shrinks their widths to the monitor. The block's size
 * goes to place_window, and the top centre of the spot it finds anchors the row functions. History
 * windows are re-placed after the rows move.
 */
#include "windows/dock_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/window_table.h"
#include "windows/history_windows.h"
#include "windows/placement.h"
#include "windows/window_geometry.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr double kGap = 10;
// Room kept at the row's left end whenever listen is in the row.
constexpr double kListenReserve = 58;
constexpr double kMinimumWidth = 300;
constexpr double kTwoRowThreshold = 700;
// Widths this close to the measured one are left alone, so an unshrunk window gets no set_size
// call.
constexpr double kResizeTolerance = 0.5;

bool shown(WindowApp& app, const WindowDirectory& windows, std::string_view label) {
  return windows.exists(label) && is_window_visible(app, label);
}

const std::vector<DockableWindow> kRowOrder{DockableWindow::listen, DockableWindow::context, DockableWindow::input};

struct RowWindow {
  DockableWindow window;
  double measured;  // its width now
  double width;     // its width in the row
  double height;
};

struct RowPlan {
  std::vector<RowWindow> windows;
  double reserve = 0;
  double gaps = 0;
  double total = 0;  // of the widths in the row
  double height = 0;
  double width() const { return gaps + total + reserve; }
};

// The docked, visible windows of `order` with their widths in the row: shrunk together where the row is
// wider than the monitor, none below the minimum width.
Result<RowPlan> plan_row(WindowApp& app, SharedDockState& dock, std::optional<double> monitor_width,
                         const std::vector<DockableWindow>& order) {
  auto& windows = app.system;
  RowPlan row;
  {
    auto state = VORN_TRY(dock.lock());
    for (auto window : order) {
      auto label = label_of(window);
      if (!state->is_docked(window) || !shown(app, windows, label)) continue;
      auto size = VORN_TRY(logical_size(windows, label));
      row.windows.push_back({window, size.width, size.width, size.height});
    }
  }
  if (row.windows.empty()) return row;

  // The empty row has already returned, so three windows get two gaps of 10.
  row.gaps = kGap * static_cast<double>(row.windows.size() - 1);
  double sum = 0;
  for (const auto& w : row.windows) {
    sum += w.measured;
    if (w.window == DockableWindow::listen) row.reserve = kListenReserve;
  }
  bool shrink = monitor_width && row.reserve + sum + row.gaps > *monitor_width;
  // A row of zero width has nothing to shrink (and would divide by zero).
  double factor =
      shrink && sum + row.gaps > 0 ? std::clamp((*monitor_width - row.reserve) / (sum + row.gaps), 0.0, 1.0) : 1.0;
  for (auto& w : row.windows) {
    // Example: widths 500, 500 and 400 with listen, gaps 20 and reserve 58 on a 1200 monitor. 1478
    // exceeds 1200, so the factor is (1200-58)/1420, about 0.804, and the widths become 402, 402
    // and 321. A monitor narrower than the reserve clamps the factor to 0, leaving every window at
    // 300.
    if (shrink) w.width = std::max(std::floor(w.measured * factor), kMinimumWidth);
    row.total += w.width;
    row.height = std::max(row.height, w.height);
  }
  return row;
}

struct Second {
  std::string_view label;
  LogicalSize size;
};

// "context" and "input" under a wide "listen", as they are: visible ones only.
Result<std::vector<Second>> second_row(WindowApp& app) {
  auto& windows = app.system;
  std::vector<Second> second;
  // Only visibility is checked here, not the docked flags; layout_docked_windows takes the two-row
  // path only when all three are docked.
  for (std::string_view label : {label_of(AppWindow::context), label_of(AppWindow::input)}) {
    if (!shown(app, windows, label)) continue;
    second.push_back({label, VORN_TRY(logical_size(windows, label))});
  }
  return second;
}

// The room the rows take, centred as they are laid out.
Result<LogicalSize> one_row_block(WindowApp& app, SharedDockState& dock, std::optional<double> monitor_width) {
  auto row = VORN_TRY(plan_row(app, dock, monitor_width, kRowOrder));
  return LogicalSize{row.width(), row.height};
}

// Example: listen 800 wide and 400 high makes a first row of 858 with its reserve. Context 350 and
// input 300, both 500 high, make an unshrunk 660. The block is therefore 858 by 910.
Result<LogicalSize> two_rows_block(WindowApp& app, SharedDockState& dock, std::optional<double> monitor_width) {
  auto first = VORN_TRY(plan_row(app, dock, monitor_width, {DockableWindow::listen}));
  auto second = VORN_TRY(second_row(app));
  LogicalSize block{first.width(), first.height};
  if (second.empty()) return block;
  double width = kGap * static_cast<double>(second.size() - 1), height = 0;
  for (const auto& s : second) {
    width += s.size.width;
    height = std::max(height, s.size.height);
  }
  return LogicalSize{std::max(block.width, width), block.height + kGap + height};
}

}  // namespace

Status layout_docked_windows(WindowApp& app, SharedDockState& dock) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return fail(kMainNotFound);
  auto main = VORN_TRY(logical_frame(windows, label_of(AppWindow::main)));

  auto area = logical_work_area(windows, label_of(AppWindow::main));
  std::optional<double> monitor_width;
  if (area) monitor_width = area->width;

  auto docked = VORN_TRY(dock.with([](DockState& s) { return s.docked; }));
  bool all_docked = std::all_of(docked.begin(), docked.end(), [](bool d) { return d; });
  // Two rows need every dockable window docked and shown, and listen wider than 700 points;
  // anything else gets one row.
  bool two_rows = all_docked && shown(app, windows, label_of(AppWindow::listen)) &&
                  shown(app, windows, label_of(AppWindow::context)) && shown(app, windows, label_of(AppWindow::input));
  if (two_rows) {
    auto listen = VORN_TRY(logical_size(windows, label_of(AppWindow::listen)));
    two_rows = listen.width > kTwoRowThreshold;
  }

  // The rows go below the bar where they fit on the work area, else above it, else beside it; they
  // never cover it.
  auto block = VORN_TRY(two_rows ? two_rows_block(app, dock, monitor_width) : one_row_block(app, dock, monitor_width));
  // When nothing is docked and visible, the block has zero width and nothing is moved.
  if (block.width <= 0) return {};
  PlacementRequest request;
  request.anchor = rect_of(main);
  request.size = block;
  request.area = area;
  auto at = place_window(request).frame;
  // The rows centre themselves on anchor_x, so it is the middle of the placed block, and anchor_y
  // is its top.
  double anchor_x = at.x + block.width / 2;
  double anchor_y = at.y;

  if (two_rows) {
    VORN_TRY(layout_dock_two_rows(anchor_x, anchor_y, monitor_width, app, dock));
  } else {
    VORN_TRY(layout_dock_row(anchor_x, anchor_y, monitor_width, app, dock, kRowOrder));
  }
  // A history window rides along with its parent, into the place of the parent's neighbour maybe.
  for (const auto& history : {kInputHistory, kContextHistory})
    if (shown(app, windows, history.label)) place_history_window(app, history);
  return {};
}

Result<double> layout_dock_row(double anchor_x, double anchor_y, std::optional<double> monitor_width, WindowApp& app,
                               SharedDockState& dock, const std::vector<DockableWindow>& order) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return fail(kMainNotFound);
  // Fails the layout when main's position cannot be read; the value itself is unused.
  VORN_TRY(logical_position(windows, label_of(AppWindow::main)));

  auto row = VORN_TRY(plan_row(app, dock, monitor_width, order));
  if (row.windows.empty()) return anchor_y;

  // The dock record stays locked while the row's windows are resized and moved.
  auto state = VORN_TRY(dock.lock());
  // Starts at the block's left edge plus the reserve: anchor 700, row width 878 and reserve 58
  // start at 319.
  double x = anchor_x - row.width() / 2 + row.reserve;
  double row_height = 0;
  for (const auto& w : row.windows) {
    auto label = label_of(w.window);
    // The height is read fresh, so a resize changes only the width.
    auto size = VORN_TRY(logical_size(windows, label));
    if (std::abs(w.width - w.measured) > kResizeTolerance)
      VORN_TRY_VOID(windows.set_size(label, LogicalSize{w.width, size.height}));
    VORN_TRY_VOID(windows.set_position(label, LogicalPoint{x, anchor_y}));
    row_height = std::max(row_height, size.height);
    x += w.width + kGap;
  }
  return anchor_y + row_height + kGap;
}

Result<double> layout_dock_two_rows(double anchor_x, double anchor_y, std::optional<double> monitor_width,
                                    WindowApp& app, SharedDockState& dock) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return fail(kMainNotFound);
  VORN_TRY(logical_position(windows, label_of(AppWindow::main)));

  // listen alone forms the first row, shrunk if wider than the monitor, and its returned y is
  // where the second row starts.
  double y2 = VORN_TRY(layout_dock_row(anchor_x, anchor_y, monitor_width, app, dock, {DockableWindow::listen}));

  auto second = VORN_TRY(second_row(app));
  if (second.empty()) return y2;

  double sum = 0, height = 0;
  for (const auto& s : second) {
    sum += s.size.width;
    height = std::max(height, s.size.height);
  }
  auto state = VORN_TRY(dock.lock());
  // Second-row windows keep their sizes and are centred on anchor_x, with no reserve.
  double x = anchor_x - (kGap * static_cast<double>(second.size() - 1) + sum) / 2;
  for (const auto& s : second) {
    VORN_TRY_VOID(windows.set_position(s.label, LogicalPoint{x, y2}));
    x += s.size.width + kGap;
  }
  return y2 + height + kGap;
}

Status dock_window_to_main(WindowApp& app, DockableWindow window, SharedDockState& dock) {
  // The flag is set before the layout so the window is counted in the rows. Attachment needs both
  // windows to exist.
  VORN_TRY_VOID(dock.with([&](DockState& s) { s.is_docked(window) = true; }));
  auto& windows = app.system;
  auto label = label_of(window);
  if (windows.exists(label_of(AppWindow::main)) && windows.exists(label))
    attach_child_window(app, label_of(AppWindow::main), label);
  return layout_docked_windows(app, dock);
}

Status hide_docked_window(WindowApp& app, SharedDockState& dock, DockableWindow window) {
  auto label = label_of(window);
  hide_window_by_label(app, label);
  auto laid_out = layout_docked_windows(app, dock);
  emit_window_visibility(app, label, is_window_visible(app, label));
  return laid_out;
}

}  // namespace vorn
