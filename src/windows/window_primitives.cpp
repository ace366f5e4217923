/*
 * Thin wrappers over the window system that the window features share; each takes the shared
 * WindowApp and passes failed requests to best_effort. Panels are tracked by label in app.panels.
 * convert_to_panel adds the label before the window becomes a panel. reapply_space_behavior, which
 * the focus handler calls, restores the panel collection only for labels found there.
 */
#include "windows/window_primitives.h"

#include "core/log.h"
#include "platform/window_table.h"
#include "platform/window_visibility.h"

namespace vorn {

void make_window_transparent(WindowApp& app, std::string_view label) {
  best_effort(app.system.make_transparent(label));
}

void convert_to_panel(WindowApp& app, std::string_view label) {
  auto& windows = app.system;
  (void)app.panels.labels.with([&](auto& labels) { labels.emplace(label); });
  best_effort(windows.make_panel(label));
  best_effort(windows.set_collection(label, kPanelCollection));
}

void reapply_space_behavior(WindowApp& app, std::string_view label) {
  auto known = app.panels.labels.with([&](auto& labels) { return labels.contains(label); });
  // A label that was never converted, or a registry that cannot be read, is logged and left alone.
  if (!known || !*known) {
    log::app()->error("Failed to reapply Space behavior to panel '{}': {}", label, "PanelNotFound");
    return;
  }
  best_effort(app.system.set_collection(label, kPanelCollection));
}

void install_panel_focus_handler(WindowApp& app, std::string_view label) {
  auto& windows = app.system;
  // The label is copied because the handler outlives the caller's view of it. app is held by
  // reference and must outlive the window.
  best_effort(windows.on_event(label, [&app, label = std::string(label)](const WindowEvent& event) {
    if (event.kind != WindowEventKind::focused && event.kind != WindowEventKind::unfocused) return;
    make_window_transparent(app, label);
    reapply_space_behavior(app, label);
  }));
}

void emit_window_visibility(WindowApp& app, std::string_view label, bool visible) {
  try {
    // The event goes to the main window and names the window that changed.
    emit_window_visibility(app.events, label_of(AppWindow::main), label, visible);
  } catch (const std::exception&) {
    // An event that cannot be sent changes nothing on this side.
  }
}

void hide_window_by_label(WindowApp& app, std::string_view label) {
  best_effort(hide_if_present(app.system, label));
}

bool is_window_visible(WindowApp& app, std::string_view label) {
  auto& windows = app.system;
  auto visible = windows.is_visible(label);
  // A failed query counts as hidden.
  return visible && *visible;
}

void attach_child_window(WindowApp& app, std::string_view parent, std::string_view child) {
  auto& windows = app.system;
  // The parent link is made only when both windows exist. The collection and always-on-top are set
  // on the child either way.
  if (windows.exists(parent) && windows.exists(child)) best_effort(windows.set_parent(child, std::string(parent)));
  set_window_collection_behavior(app, child, true);
  best_effort(windows.set_always_on_top(child, true));
}

void detach_child_window(WindowApp& app, std::string_view parent, std::string_view child) {
  auto& windows = app.system;
  if (windows.exists(parent) && windows.exists(child)) best_effort(windows.set_parent(child, std::nullopt));
  set_window_collection_behavior(app, child, false);
  best_effort(windows.set_always_on_top(child, true));
}

void set_window_collection_behavior(WindowApp& app, std::string_view label, bool on) {
  best_effort(app.system.set_collection(label, on ? kAttachedChildCollection : 0));
}

}  // namespace vorn
