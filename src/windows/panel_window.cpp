#include "windows/panel_window.h"

#include "windows/window_primitives.h"
#include "windows/window_registry.h"

namespace vorn {

WindowSpec& set_route_init_script(WindowSpec& spec, std::string_view route) {
  spec.init_script = route_script(route);
  return spec;
}

WindowSpec panel_window_spec(std::string_view label, std::string_view route, double width, double height) {
  WindowSpec spec;
  spec.label = std::string(label);
  spec.url = route_url(route);
  set_route_init_script(spec, route);
  spec.title = "";
  spec.width = saturating_round(width);
  spec.height = saturating_round(height);
  spec.resizable = false;
  spec.visible = false;
  spec.transparent = true;
  spec.decorations = false;
  spec.always_on_top = true;
  return spec;
}

Status create_panel_window(App& app, std::string_view label, std::string_view route, double width, double height) {
  auto* windows = window_system(app);
  if (!windows) return fail(window_not_found(label));
  return windows->create(panel_window_spec(label, route, width, height));
}

void panel_first_show(App& app, std::string_view label) {
  auto* windows = window_system(app);
  if (!windows) return;
  windows->set_activation_policy(ActivationPolicy::accessory);
  make_window_transparent(app, label);
  convert_to_panel(app, label);
  (void)windows->show(label);
  windows->set_activation_policy(ActivationPolicy::regular);
  install_panel_focus_handler(app, label);
  (void)windows->show(label);
}

}  // namespace vorn
