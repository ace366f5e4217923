/*
 * Turns a page's window operation into calls on the window system. Arguments are read and
 * range-checked here. Sizes and positions become physical or logical values by the `unit`
 * argument, and results are shaped into the JSON objects pages get back. The target window is the
 * `label` argument or the caller, the same rule the router uses for its capability check.
 */
#include "platform/shell/window_operations.h"

#include <cmath>

#include "platform/shell/shell_operations.h"

namespace vorn {
namespace {

// X11 keeps window sizes and positions in 16 bits; larger numbers from a page are refused.
constexpr double kLargestCoordinate = 32767;

Result<double> coordinate(const Args& args, std::string_view key, double least) {
  auto value = VORN_TRY(args.get<double>(key));
  if (!std::isfinite(value) || value < least || value > kLargestCoordinate)
    return fail(fmt::format("`{}` must be a number from {} to {}", key, least, kLargestCoordinate));
  return value;
}

// Any other string fails, and so does a missing `unit`; there is no default.
Result<bool> is_physical(const Args& args) {
  auto unit = VORN_TRY(args.get<std::string>("unit"));
  if (unit != "physical" && unit != "logical") return fail("`unit` must be \"physical\" or \"logical\"");
  return unit == "physical";
}

Result<Size> size_argument(const Args& args) {
  auto physical = VORN_TRY(is_physical(args));
  auto width = VORN_TRY(coordinate(args, "width", 1));
  auto height = VORN_TRY(coordinate(args, "height", 1));
  // Physical values are rounded to whole pixels, e.g. 799.5 becomes 800, while logical ones keep
  // their fraction. The range check keeps the int cast in bounds.
  if (physical) return PhysicalSize{static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
  return LogicalSize{width, height};
}

Result<Position> position_argument(const Args& args) {
  auto physical = VORN_TRY(is_physical(args));
  // Positions may go as low as -32767, while sizes start at 1.
  auto x = VORN_TRY(coordinate(args, "x", -kLargestCoordinate));
  auto y = VORN_TRY(coordinate(args, "y", -kLargestCoordinate));
  if (physical) return PhysicalPoint{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
  return LogicalPoint{x, y};
}

Json point_json(PhysicalPoint p) {
  return Json{{"x", p.x}, {"y", p.y}};
}
Json size_json(PhysicalSize s) {
  return Json{{"width", s.width}, {"height", s.height}};
}
Json monitor_json(const std::optional<Monitor>& monitor) {
  if (!monitor) return Json(nullptr);
  return Json{{"name", monitor->name},
              {"position", point_json(monitor->position)},
              {"size", size_json(monitor->size)},
              {"scaleFactor", monitor->scale_factor}};
}

// Setters answer null on success and pass the window system's error through otherwise.
Result<Json> done(Status status) {
  if (!status) return std::unexpected(status.error());
  return Json(nullptr);
}

}  // namespace

Result<std::string> operation_target(const CommandCall& call) {
  auto label = VORN_TRY(Args(call).opt<std::string>("label"));
  return label.value_or(call.window);
}

Result<Json> invoke_window_operation(WindowSystem& windows, const CommandCall& call) {
  Args args(call);
  auto label = VORN_TRY(operation_target(call));
  // Only names beginning with "plugin:window|" are routed here, so the prefix is cut unchecked:
  // "plugin:window|show" gives "show".
  std::string_view op = std::string_view(call.name).substr(std::string_view("plugin:window|").size());

  if (op == "inner_size") return size_json(VORN_TRY(windows.inner_size(label)));
  if (op == "outer_size") return size_json(VORN_TRY(windows.outer_size(label)));
  if (op == "inner_position") return point_json(VORN_TRY(windows.inner_position(label)));
  if (op == "outer_position") return point_json(VORN_TRY(windows.outer_position(label)));
  if (op == "scale_factor") return Json(VORN_TRY(windows.scale_factor(label)));
  if (op == "is_visible") return Json(VORN_TRY(windows.is_visible(label)));
  if (op == "current_monitor") return monitor_json(VORN_TRY(windows.current_monitor(label)));
  if (op == "primary_monitor") return monitor_json(VORN_TRY(windows.primary_monitor(label)));
  // Ignores the target and lists every window label.
  if (op == "get_all_windows") return Json(windows.labels());
  if (op == "show") return done(windows.show(label));
  if (op == "hide") return done(windows.hide(label));
  if (op == "center") return done(windows.center(label));
  if (op == "start_dragging") return done(windows.start_dragging(label));
  if (op == "close") return done(windows.destroy(label));
  // The size is read before set_size runs, so a bad argument changes nothing.
  if (op == "set_size") return done(windows.set_size(label, VORN_TRY(size_argument(args))));
  if (op == "set_position") return done(windows.set_position(label, VORN_TRY(position_argument(args))));
  if (op == "set_ignore_cursor_events")
    return done(windows.set_ignore_cursor_events(label, VORN_TRY(args.get<bool>("value"))));
  if (op == "set_focusable") return done(windows.set_focusable(label, VORN_TRY(args.get<bool>("value"))));
  return fail(not_supported(call.name));
}

}  // namespace vorn
