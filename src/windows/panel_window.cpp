/*
 * Builds panel windows that are hidden, transparent, undecorated, always on top and fixed in size,
 * with their page route given by URL and init script, and gives them the common part of their
 * first show.
 */
#include "windows/panel_window.h"

#include "platform/window_table.h"
#include "windows/window_primitives.h"

namespace vorn {

WindowSpec& set_route_init_script(WindowSpec& window_spec, std::string_view route) {
  window_spec.init_script = route_script(route);
  return window_spec;
}

WindowSpec panel_window_spec(std::string_view label, std::string_view route, double width, double height) {
  WindowSpec window_spec;
  window_spec.label = std::string(label);
  window_spec.url = route_url(route);
  set_route_init_script(window_spec, route);
  window_spec.title = "";
  // The logical width and height arrive as doubles and are rounded with saturating_round.
  window_spec.width = saturating_round(width);
  window_spec.height = saturating_round(height);
  window_spec.resizable = false;
  window_spec.visible = false;
  window_spec.transparent = true;
  window_spec.decorations = false;
  window_spec.always_on_top = true;
  return window_spec;
}

Status create_panel_window(WindowApp& app, AppWindow window) {
  // The overload with an explicit size lets a caller such as the notes rail match another window's
  // height.
  return create_panel_window(app, window, window_info(window).size);
}

Status create_panel_window(WindowApp& app, AppWindow window, LogicalSize size) {
  const auto& info = window_info(window);
  auto& windows = app.system;
  return windows.create(panel_window_spec(info.label, info.route, size.width, size.height));
}

void panel_first_show(WindowApp& app, std::string_view label) {
  auto& windows = app.system;
  windows.set_activation_policy(ActivationPolicy::accessory);
  make_window_transparent(app, label);
  convert_to_panel(app, label);
  best_effort(windows.show(label));
  windows.set_activation_policy(ActivationPolicy::regular);
  // The window is shown a second time after the policy is back to regular and the focus handler is
  // in place; both shows ignore failure.
  install_panel_focus_handler(app, label);
  best_effort(windows.show(label));
}

}  // namespace vorn
