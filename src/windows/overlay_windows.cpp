#include "windows/overlay_windows.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/window_table.h"
#include "windows/dock_layout.h"
#include "windows/notes_rail_window.h"
#include "windows/panel_window.h"
#include "windows/placement.h"
#include "windows/window_geometry.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

constexpr std::array kOverlays{OverlayKind::panel, OverlayKind::notes, OverlayKind::help};

// The working windows of a live session, in the order they are put aside.
enum Working { listen, listen_rail, context, input };
constexpr std::array<std::string_view, 4> kWorking{label_of(AppWindow::listen), label_of(AppWindow::listen_rail),
                                                   label_of(AppWindow::context), label_of(AppWindow::input)};
using WorkingVisible = std::array<bool, 4>;

// The events say what is on screen: a request that failed changed nothing there, so it is not reported.
void hide_and_report(WindowApp& app, WindowVisibility& windows, std::string_view label) {
  if (windows.hide(label)) emit_window_visibility(app, label, false);
}

void show_and_report(WindowApp& app, WindowVisibility& windows, std::string_view label) {
  if (windows.show(label)) emit_window_visibility(app, label, true);
}

void hide_other_overlays(WindowApp& app, WindowVisibility& windows, OverlayKind kind) {
  for (auto other : kOverlays) {
    if (other == kind) continue;
    auto label = label_of(overlay_window(other));
    if (windows.exists(label) && is_window_visible(app, label)) hide_and_report(app, windows, label);
  }
}

WorkingVisible working_visible(WindowApp& app, const WindowDirectory& windows) {
  WorkingVisible visible{};
  for (std::size_t i = 0; i < kWorking.size(); ++i)
    visible[i] = windows.exists(kWorking[i]) && is_window_visible(app, kWorking[i]);
  return visible;
}

// The first overlay takes the record; a later one keeps it and adds any working window that came on
// screen meanwhile (opened while the first overlay was hidden some other way), so that it comes back too.
void remember(OverlayMemory& m, const WorkingVisible& visible) {
  if (!m.saved) m = OverlayMemory{};
  m.listen = m.listen || visible[listen];
  m.listen_rail = m.listen_rail || visible[listen_rail];
  m.context = m.context || visible[context];
  m.input = m.input || visible[input];
  m.saved = true;
}

void hide_working_windows(WindowApp& app, WindowVisibility& windows, const WorkingVisible& visible) {
  for (std::size_t i = 0; i < kWorking.size(); ++i) {
    auto label = kWorking[i];
    if (!windows.exists(label)) continue;
    bool hidden = windows.hide(label).has_value();
    // The rail follows "listen" and is never reported.
    if (hidden && visible[i] && i != listen_rail) emit_window_visibility(app, label, false);
  }
}

void restore_working_windows(WindowApp& app, WindowVisibility& windows, const OverlayMemory& record) {
  if (record.listen && windows.exists(label_of(AppWindow::listen)))
    show_and_report(app, windows, label_of(AppWindow::listen));
  // The rail comes back with "listen" even when it was not showing itself.
  if ((record.listen || record.listen_rail) && windows.exists(label_of(AppWindow::listen_rail)))
    best_effort(windows.show(label_of(AppWindow::listen_rail)));
  if (record.context && windows.exists(label_of(AppWindow::context)))
    show_and_report(app, windows, label_of(AppWindow::context));
  if (record.input && windows.exists(label_of(AppWindow::input)))
    show_and_report(app, windows, label_of(AppWindow::input));
}

// Room kept free left of the overlay for a window that stands beside it there: the notes rail.
double left_companion_width(OverlayKind kind) {
  return kind == OverlayKind::notes ? kNotesRailWidth + 10 : 0;
}

// The overlay's frame by the bar: below it where it fits whole, else above it, else beside it, shrunk to
// the largest room where none has room for it. Never over the bar. The room left of it for a companion
// goes along.
LogicalRect overlay_frame(const LogicalFrame& main, LogicalSize wanted, std::optional<LogicalRect> area,
                          double left_reserve) {
  PlacementRequest request;
  request.anchor = rect_of(main);
  request.size = {wanted.width + left_reserve, wanted.height};
  request.area = area;
  request.may_shrink = true;
  auto frame = place_window(request).frame;
  return {frame.x + left_reserve, frame.y, std::max(frame.width - left_reserve, 1.0), frame.height};
}

}  // namespace

AppWindow overlay_window(OverlayKind kind) {
  switch (kind) {
    case OverlayKind::panel:
      return AppWindow::panel;
    case OverlayKind::notes:
      return AppWindow::notes;
    case OverlayKind::help:
      break;
  }
  return AppWindow::help;
}

std::optional<OverlayKind> overlay_kind_of(std::string_view label) {
  for (auto kind : kOverlays)
    if (label_of(overlay_window(kind)) == label) return kind;
  return std::nullopt;
}

Status open_overlay_window(WindowApp& app, OverlayKind kind, SharedOverlayMemory& memory) {
  auto& windows = app.system;
  if (!windows.exists(label_of(AppWindow::main))) return fail(kMainNotFound);
  auto main = VORN_TRY(logical_frame(windows, label_of(AppWindow::main)));

  hide_other_overlays(app, windows, kind);
  auto visible = working_visible(app, windows);
  VORN_TRY_VOID(memory.with([&](OverlayMemory& m) { remember(m, visible); }));
  hide_working_windows(app, windows, visible);

  return place_overlay(app, kind, main);
}

Status place_overlay(WindowApp& app, OverlayKind kind, const LogicalFrame& main) {
  auto& windows = app.system;
  auto label = label_of(overlay_window(kind));
  if (!windows.exists(label)) return {};
  auto size = VORN_TRY(logical_size(windows, label));
  // Each placement starts from the overlay's own size, so one shrunk for a small room grows back.
  auto frame = overlay_frame(main, window_info(overlay_window(kind)).size,
                             logical_work_area(windows, label_of(AppWindow::main)), left_companion_width(kind));
  if (std::abs(frame.width - size.width) > 0.5 || std::abs(frame.height - size.height) > 0.5)
    best_effort(windows.set_size(label, LogicalSize{frame.width, frame.height}));
  best_effort(windows.set_position(label, LogicalPoint{frame.x, frame.y}));
  if (kind == OverlayKind::notes) fit_notes_rail(windows);
  return {};
}

Status close_overlay_window(WindowApp& app, OverlayKind kind, SharedOverlayMemory& memory, SharedDockState& dock) {
  auto& windows = app.system;
  auto label = label_of(overlay_window(kind));
  if (windows.exists(label)) hide_and_report(app, windows, label);

  auto record = VORN_TRY(memory.with([](OverlayMemory& m) { return std::exchange(m, OverlayMemory{}); }));
  restore_working_windows(app, windows, record);
  return layout_docked_windows(app, dock);
}

Status open_overlay(WindowApp& app, OverlayKind kind, SharedOverlayMemory& memory) {
  auto overlay = overlay_window(kind);
  auto& windows = app.system;
  if (!windows.exists(label_of(overlay))) VORN_TRY_VOID(create_panel_window(app, overlay));
  VORN_TRY_VOID(open_overlay_window(app, kind, memory));

  // Also taken when an earlier opening built the window but failed before posting its first show.
  auto& shows = app.overlay_first_shows;
  std::string label(label_of(overlay));
  bool first = VORN_TRY(shows.posted.with([&](auto& posted) { return posted.insert(label).second; }));
  if (first) {
    auto posted = app.main.post([&app, label] { overlay_first_show(app, label); });
    if (!posted) (void)shows.posted.with([&](auto& labels) { labels.erase(label); });
    return posted;
  }
  if (windows.exists(label)) {
    show_and_report(app, windows, label);
    best_effort(windows.focus(label));
  }
  return {};
}

Status open_panel_window_impl(WindowApp& app, SharedOverlayMemory& memory) {
  return open_overlay(app, OverlayKind::panel, memory);
}

Status open_notes_window_impl(WindowApp& app, SharedOverlayMemory& memory) {
  return open_overlay(app, OverlayKind::notes, memory);
}

Status toggle_help_window(WindowApp& app, SharedOverlayMemory& memory, SharedDockState& dock) {
  if (is_window_visible(app, label_of(AppWindow::help)))
    return close_overlay_window(app, OverlayKind::help, memory, dock);
  return open_overlay(app, OverlayKind::help, memory);
}

Status close_notes_window(WindowApp& app, SharedOverlayMemory& memory, SharedDockState& dock) {
  hide_window_by_label(app, label_of(AppWindow::notes_rail));
  return close_overlay_window(app, OverlayKind::notes, memory, dock);
}

void overlay_first_show(WindowApp& app, std::string_view label) {
  auto& windows = app.system;
  panel_first_show(app, label);
  best_effort(windows.focus(label));
  if (windows.exists(label_of(AppWindow::main))) attach_child_window(app, label_of(AppWindow::main), label);
  emit_window_visibility(app, label, true);
}

}  // namespace vorn
