#include "windows/dock_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/window_table.h"
#include "windows/window_geometry.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr double kGap = 10;
constexpr double kListenReserve = 58;
constexpr double kMinimumWidth = 300;
constexpr double kTwoRowThreshold = 700;
constexpr double kResizeTolerance = 0.5;

bool shown(WindowApp& app, const WindowDirectory& windows, std::string_view label) {
  return windows.exists(label) && is_window_visible(app, label);
}

struct Measured {
  DockableWindow window;
  double width;
};

}  // namespace

Status layout_docked_windows(WindowApp& app, SharedDockState& dock) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return fail(kMainNotFound);
  auto main = VORN_TRY(logical_frame(windows, label_of(AppWindow::main)));

  std::optional<double> monitor_width;
  if (auto area = windows.monitor_work_area(label_of(AppWindow::main)); area && *area)
    monitor_width = (*area)->width / main.scale;

  double anchor_x = main.x + main.width / 2;
  double anchor_y = main.y + main.height + kGap;

  auto docked = VORN_TRY(dock.with([](DockState& s) { return s.docked; }));
  bool all_docked = std::all_of(docked.begin(), docked.end(), [](bool d) { return d; });
  bool two_rows = all_docked && shown(app, windows, label_of(AppWindow::listen)) &&
                  shown(app, windows, label_of(AppWindow::context)) && shown(app, windows, label_of(AppWindow::input));
  if (two_rows) {
    auto listen = VORN_TRY(logical_size(windows, label_of(AppWindow::listen)));
    two_rows = listen.width > kTwoRowThreshold;
  }
  if (two_rows) {
    VORN_TRY(layout_dock_two_rows(anchor_x, anchor_y, monitor_width, app, dock));
  } else {
    VORN_TRY(layout_dock_row(anchor_x, anchor_y, monitor_width, app, dock,
                             {DockableWindow::listen, DockableWindow::context, DockableWindow::input}));
  }
  return {};
}

Result<double> layout_dock_row(double anchor_x, double anchor_y, std::optional<double> monitor_width, WindowApp& app,
                               SharedDockState& dock, const std::vector<DockableWindow>& order) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return fail(kMainNotFound);
  VORN_TRY(logical_position(windows, label_of(AppWindow::main)));

  std::vector<Measured> row;
  {
    auto state = VORN_TRY(dock.lock());
    for (auto window : order) {
      auto label = label_of(window);
      if (!state->is_docked(window) || !shown(app, windows, label)) continue;
      auto size = VORN_TRY(logical_size(windows, label));
      row.push_back({window, size.width});
    }
  }
  if (row.empty()) return anchor_y;

  double gaps = kGap * static_cast<double>(row.size() - 1);
  double sum = 0;
  bool has_listen = false;
  for (const auto& m : row) {
    sum += m.width;
    has_listen = has_listen || m.window == DockableWindow::listen;
  }
  double reserve = has_listen ? kListenReserve : 0;

  std::vector<double> widths;
  bool shrink = monitor_width && reserve + sum + gaps > *monitor_width;
  // A row of zero width has nothing to shrink (and would divide by zero).
  double factor = shrink && sum + gaps > 0 ? std::clamp((*monitor_width - reserve) / (sum + gaps), 0.0, 1.0) : 1.0;
  double total = 0;
  for (const auto& m : row) {
    widths.push_back(shrink ? std::max(std::floor(m.width * factor), kMinimumWidth) : m.width);
    total += widths.back();
  }

  auto state = VORN_TRY(dock.lock());
  double x = anchor_x - (gaps + total + reserve) / 2 + reserve;
  double row_height = 0;
  for (std::size_t i = 0; i < row.size(); ++i) {
    auto label = label_of(row[i].window);
    auto size = VORN_TRY(logical_size(windows, label));
    if (std::abs(widths[i] - row[i].width) > kResizeTolerance)
      VORN_TRY_VOID(windows.set_size(label, LogicalSize{widths[i], size.height}));
    VORN_TRY_VOID(windows.set_position(label, LogicalPoint{x, anchor_y}));
    row_height = std::max(row_height, size.height);
    x += widths[i] + kGap;
  }
  return anchor_y + row_height + kGap;
}

Result<double> layout_dock_two_rows(double anchor_x, double anchor_y, std::optional<double> monitor_width,
                                    WindowApp& app, SharedDockState& dock) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return fail(kMainNotFound);
  VORN_TRY(logical_position(windows, label_of(AppWindow::main)));

  double y2 = VORN_TRY(layout_dock_row(anchor_x, anchor_y, monitor_width, app, dock, {DockableWindow::listen}));

  struct Second {
    std::string_view label;
    LogicalSize size;
  };
  std::vector<Second> second;
  for (std::string_view label : {label_of(AppWindow::context), label_of(AppWindow::input)}) {
    if (!shown(app, windows, label)) continue;
    second.push_back({label, VORN_TRY(logical_size(windows, label))});
  }
  if (second.empty()) return y2;

  double sum = 0, height = 0;
  for (const auto& s : second) {
    sum += s.size.width;
    height = std::max(height, s.size.height);
  }
  auto state = VORN_TRY(dock.lock());
  double x = anchor_x - (kGap * static_cast<double>(second.size() - 1) + sum) / 2;
  for (const auto& s : second) {
    VORN_TRY_VOID(windows.set_position(s.label, LogicalPoint{x, y2}));
    x += s.size.width + kGap;
  }
  return y2 + height + kGap;
}

Status dock_window_to_main(WindowApp& app, DockableWindow window, SharedDockState& dock) {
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
