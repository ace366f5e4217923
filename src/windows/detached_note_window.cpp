/*
 * Opens and closes one floating note window per note id, through two dispatcher commands. The open
 * command turns the page's arguments into a DetachedNoteRequest. If that note's window already
 * exists, it is brought forward. Otherwise a transparent, undecorated window is created hidden,
 * and its first show is posted to the main thread, where it is placed beside the notes window or
 * the bar. The id reaches the label, route and init script only after is_uuid accepts it.
 */
#include "windows/detached_note_window.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/dispatcher.h"
#include "core/json.h"
#include "platform/window_table.h"
#include "windows/placement.h"
#include "windows/window_geometry.h"

namespace vorn {
namespace {

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Open and close each recompute this label from the id, so the label alone is how both find the
// same window.
std::string note_label(std::string_view note_id) {
  return std::string(kDetachedNotePrefix) + std::string(note_id);
}

std::string note_route(std::string_view note_id) {
  return std::string(kDetachedNoteRoute) + "?noteId=" + std::string(note_id);
}

// The id is a UUID already; the hash still goes in as a JSON string so that the script never depends
// on what the value holds.
std::string note_route_script(std::string_view note_id) {
  return "window.location.hash = " + Json("#/" + note_route(note_id)).dump() + ";";
}

// An absent length stays absent, so the default applies. A present one must be finite and above
// zero: NaN, infinity, 0 and -5 all fail the command before any window work.
Result<std::optional<double>> window_length(const CommandCall& call, std::string_view key) {
  auto value = VORN_TRY(Args(call).opt<double>(key));
  if (value && !(std::isfinite(*value) && *value > 0))
    return fail(fmt::format("invalid args `{}` for command `{}`: a window length is a positive number of points", key,
                            call.name));
  return value;
}

// noteId is required and title, width and height are optional. The id's format is checked later,
// by detached_note_window_spec.
Result<DetachedNoteRequest> open_request(const CommandCall& call) {
  Args args(call);
  DetachedNoteRequest request;
  request.note_id = VORN_TRY(args.get<std::string>("noteId"));
  request.title = VORN_TRY(args.opt<std::string>("title"));
  request.width = VORN_TRY(window_length(call, "width"));
  request.height = VORN_TRY(window_length(call, "height"));
  return request;
}

// The window's frame when it exists and shows.
std::optional<LogicalRect> shown_frame(const WindowSystem& windows, std::string_view label) {
  if (!windows.exists(label)) return std::nullopt;
  // A visibility query that fails counts as not shown.
  auto visible = windows.is_visible(label);
  if (!visible || !*visible) return std::nullopt;
  auto frame = logical_frame(windows, label);
  if (!frame) return std::nullopt;
  return rect_of(*frame);
}

// Gives the smallest rectangle holding both: a at x 0 with width 100 and b at x 150 with width 50
// give x 0 and width 200.
LogicalRect united(const LogicalRect& a, const LogicalRect& b) {
  double x = std::min(a.x, b.x), y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.width, b.x + b.width) - x, std::max(a.y + a.height, b.y + b.height) - y};
}

}  // namespace

// Only the layout is checked: 36 characters, dashes at 8, 13, 18 and 23, and hex digits of either
// case everywhere else.
bool is_uuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    bool dash_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash_place ? text[i] != '-' : !is_hex_digit(text[i])) return false;
  }
  return true;
}

Result<WindowSpec> detached_note_window_spec(const DetachedNoteRequest& request, std::optional<LogicalSize> limit) {
  if (!is_uuid(request.note_id)) return fail(kInvalidNoteId);
  double width = request.width.value_or(kDefaultNoteWidth), height = request.height.value_or(kDefaultNoteHeight);
  // For example, a requested 2000 by 700 on a 1440 by 900 work area becomes 1440 by 700.
  if (limit) width = std::min(width, limit->width), height = std::min(height, limit->height);
  WindowSpec window_spec;
  window_spec.label = note_label(request.note_id);
  window_spec.url = route_url(note_route(request.note_id));
  window_spec.init_script = note_route_script(request.note_id);
  window_spec.title = request.title.value_or(kDefaultNoteTitle);
  // The floor of 1 keeps a tiny positive length such as 0.2 from rounding to an empty window.
  window_spec.width = std::max(saturating_round(width), 1);
  window_spec.height = std::max(saturating_round(height), 1);
  window_spec.resizable = true;
  // Shown by the first show, once transparent, so that it never flashes an opaque frame.
  window_spec.visible = false;
  window_spec.transparent = true;
  window_spec.decorations = false;
  window_spec.always_on_top = true;
  window_spec.tool = true;  // it opens from the notes panel, and must come up above it
  return window_spec;
}

std::optional<LogicalRect> detached_note_frame(const WindowSystem& windows, std::string_view label) {
  auto main = shown_frame(windows, label_of(AppWindow::main));
  auto size = logical_size(windows, label);
  if (!main || !size) return std::nullopt;
  // Opened from the notes window, it stands beside it (with its rail); else by the bar. Neither is covered.
  PlacementRequest request;
  request.size = *size;
  request.area = logical_work_area(windows, label_of(AppWindow::main));
  request.may_shrink = true;
  if (auto notes = shown_frame(windows, label_of(AppWindow::notes))) {
    // The rail joins the notes frame into one anchor, so the note lands beside the pair rather
    // than over the rail.
    if (auto rail = shown_frame(windows, label_of(AppWindow::notes_rail))) *notes = united(*notes, *rail);
    request.anchor = *notes;
    request.keep_clear = {*main};
    request.sides = {Side::right, Side::left, Side::below, Side::above};
  } else {
    request.anchor = *main;
  }
  return place_window(request).frame;
}

Status open_detached_note_window(WindowSystem& windows, MainThread& main, const DetachedNoteRequest& request) {
  std::optional<LogicalSize> limit;
  // Without the bar or its work area, the requested size stays uncapped.
  if (windows.exists(label_of(AppWindow::main)))
    if (auto area = logical_work_area(windows, label_of(AppWindow::main)))
      limit = LogicalSize{area->width, area->height};
  auto window_spec = VORN_TRY(detached_note_window_spec(request, limit));
  const auto& label = window_spec.label;
  // An existing window keeps its size and place. Only show and focus are called, and their
  // failures are ignored.
  if (windows.exists(label)) {
    best_effort(windows.show(label));
    best_effort(windows.focus(label));
    return {};
  }
  VORN_TRY_VOID(windows.create(window_spec));
  // The task captures the label by value and windows by reference, so the WindowSystem must
  // outlive it. A failed post is this call's error.
  return main.post([&windows, label] {
    best_effort(windows.make_transparent(label));
    if (auto frame = detached_note_frame(windows, label))
      best_effort(windows.set_frame(label, *frame));
    else
      best_effort(windows.center(label));
    best_effort(windows.show(label));
    best_effort(windows.focus(label));
  });
}

void close_detached_note_window(WindowSystem& windows, std::string_view note_id) {
  // A non-UUID id never produced a window, so it is ignored without an error.
  if (!is_uuid(note_id)) return;
  auto label = note_label(note_id);
  if (windows.exists(label)) best_effort(windows.destroy(label));
}

void register_detached_note_commands(Dispatcher& dispatcher, WindowSystem& windows) {
  // Opening runs on the main thread, which open_detached_note_window requires. Argument errors
  // fail the command before any window is touched.
  dispatcher.bind_main("open_detached_note_window", [&windows](App& app, const CommandCall& call) -> Result<Json> {
    auto request = VORN_TRY(open_request(call));
    return null_reply(open_detached_note_window(windows, app.main, request));
  });
  dispatcher.bind("close_detached_note_window", [&windows](App&, const CommandCall& call) -> Result<Json> {
    close_detached_note_window(windows, VORN_TRY(Args(call).get<std::string>("noteId")));
    return Json(nullptr);
  });
}

}  // namespace vorn
