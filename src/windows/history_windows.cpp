/*
 * Opens and places the input and context history windows, each tied to a parent by a HistoryPair.
 * The frame comes from place_window: left of the parent where there is room, as wide as the table
 * says, and as tall as the parent up to the table's height. It stays off the bar and the other
 * visible session windows. A new window's posted first show sizes and places it, attaches it to
 * its parent and follows the parent's resizes. An existing window is re-placed, shown and sent the
 * history type.
 */
#include "windows/history_windows.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/native_events.h"
#include "platform/shell/script_string.h"
#include "platform/window_table.h"
#include "windows/panel_window.h"
#include "windows/placement.h"
#include "windows/window_geometry.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

// Both history windows share one size in the table: the width, and the tallest they grow.
constexpr LogicalSize kHistorySize = window_info(AppWindow::input_history).size;
constexpr double kHistoryWidth = kHistorySize.width, kMaxHeight = kHistorySize.height, kGap = 10;

// What a history window must not cover besides its parent.
constexpr std::array kKeptClear{AppWindow::main,          AppWindow::listen,         AppWindow::listen_rail,
                                AppWindow::input,         AppWindow::context,        AppWindow::listen_transcript,
                                AppWindow::input_history, AppWindow::context_history};

// Example: a parent 300 high gives 300, a taller one gives the table's height, and zero or a
// negative height gives 1.
double clamped_height(double parent_height) {
  return std::max(std::min(parent_height, kMaxHeight), 1.0);
}

// The parent's resizes carry over to the history window's height; its position follows by attachment.
void follow_parent_height(WindowApp& app, const HistoryPair& history) {
  auto& windows = app.system;
  // The handler holds app by reference, so app must outlive the subscription. On each resize, both
  // windows are checked first, and an unreadable parent size skips the event.
  best_effort(windows.on_event(history.parent, [&app, history](const WindowEvent& event) {
    if (event.kind != WindowEventKind::resized) return;
    auto& windows = app.system;
    if (!windows.exists(history.parent) || !windows.exists(history.label)) return;
    auto parent = logical_size(windows, history.parent);
    if (!parent) return;
    // Only the height follows the parent; the width stays at the table's width.
    best_effort(windows.set_size(history.label, LogicalSize{kHistoryWidth, clamped_height(parent->height)}));
  }));
}

void history_first_show(WindowApp& app, const HistoryPair& history) {
  auto& windows = app.system;
  // Without a parent or its frame, the window keeps the size and place it was built with.
  if (auto at = history_frame(app, history)) {
    best_effort(windows.set_size(history.label, LogicalSize{at->width, at->height}));
    best_effort(windows.set_position(history.label, LogicalPoint{at->x, at->y}));
  }
  panel_first_show(app, history.label);
  // Attachment and the resize subscription need the parent; the show happens either way.
  if (windows.exists(history.parent)) {
    attach_child_window(app, history.parent, history.label);
    follow_parent_height(app, history);
  }
  best_effort(windows.show(history.label));
}

}  // namespace

std::string history_script(const HistoryPair& history) {
  // The route script, followed by the initial type written as a script string literal.
  return fmt::format("{} window.__conversationHistoryInitialType = {};", route_script(history.label),
                     script_string(history.initial_type));
}

double history_height(const WindowGeometry& windows, std::string_view parent) {
  // A missing parent or an unreadable size falls back to the table's full height.
  if (!windows.exists(parent)) return kMaxHeight;
  auto size = logical_size(windows, parent);
  if (!size) return kMaxHeight;
  return clamped_height(size->height);
}

std::optional<LogicalRect> history_frame(WindowApp& app, const HistoryPair& history) {
  auto& windows = app.system;
  if (!windows.exists(history.parent)) return std::nullopt;
  auto parent = logical_frame(windows, history.parent);
  if (!parent) return std::nullopt;
  // Left of its parent where that is free; never over the bar or another window of the session.
  PlacementRequest request;
  request.anchor = rect_of(*parent);
  request.size = {kHistoryWidth, history_height(windows, history.parent)};
  request.area = logical_work_area(windows, history.parent);
  request.sides = {Side::left, Side::right, Side::below, Side::above};
  request.may_shrink = true;
  for (auto window : kKeptClear) {
    auto label = label_of(window);
    // The parent is the anchor, and the window's own current frame must not block its new one, so
    // both are skipped.
    if (label == history.label || label == history.parent || !windows.exists(label)) continue;
    if (!is_window_visible(app, label)) continue;
    if (auto frame = logical_frame(windows, label)) request.keep_clear.push_back(rect_of(*frame));
  }
  return place_window(request).frame;
}

void place_history_window(WindowApp& app, const HistoryPair& history) {
  auto& windows = app.system;
  if (!windows.exists(history.label)) return;
  auto frame = history_frame(app, history);
  if (!frame) return;
  best_effort(windows.set_size(history.label, LogicalSize{frame->width, frame->height}));
  best_effort(windows.set_position(history.label, LogicalPoint{frame->x, frame->y}));
}

Status open_history_window(WindowApp& app, const HistoryPair& history) {
  auto& windows = app.system;
  if (windows.exists(history.label)) {
    if (auto at = history_frame(app, history)) {
      best_effort(windows.set_size(history.label, LogicalSize{at->width, at->height}));
      best_effort(windows.set_position(history.label, LogicalPoint{at->x, at->y}));
    } else {
      // With no frame, only the height is refreshed and the position stays.
      best_effort(windows.set_size(history.label, LogicalSize{kHistoryWidth, history_height(windows, history.parent)}));
    }
    best_effort(windows.show(history.label));
    app.events.emit_to(history.label, native_event::conversationhistory_show, Json(std::string(history.initial_type)));
    return {};
  }
  auto window_spec =
      panel_window_spec(history.label, history.label, kHistoryWidth, history_height(windows, history.parent));
  window_spec.init_script = history_script(history);
  VORN_TRY_VOID(windows.create(window_spec));
  // The first show runs as a task posted to the main thread, with app captured by reference. A
  // failed post is this call's error.
  return app.main.post([&app, history] { history_first_show(app, history); });
}

}  // namespace vorn
