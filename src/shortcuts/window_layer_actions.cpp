#include "shortcuts/window_layer_actions.h"

#include <fmt/format.h>

#include "platform/window_system.h"

namespace vorn {
namespace {

Result<WindowSystem*> window_system(App& app) {
  auto* windows = app.state.get<WindowSystem>();
  if (!windows) return fail("the window system is not available");
  return windows;
}

}  // namespace

// Docking, the overlay windows and the window openers are not part of this build yet: say so rather
// than pretend that the window moved.
Status WindowLayerActions::layout_docked_windows() { return fail("docked windows cannot be laid out in this build"); }

Status WindowLayerActions::close_overlay_window(std::string_view label) {
  return fail(fmt::format("overlay window \"{}\" cannot be closed in this build", label));
}

Status WindowLayerActions::hide_listen_window() { return fail("window \"listen\" cannot be hidden in this build"); }

Status WindowLayerActions::open_window(std::string_view label) {
  return fail(fmt::format("window \"{}\" cannot be opened in this build", label));
}

Status WindowLayerActions::hide_app() {
  auto* windows = VORN_TRY(window_system(app_));
  std::vector<std::string> hidden;
  std::string failures;
  for (const auto& label : windows->labels()) {
    auto visible = windows->is_visible(label);
    if (!visible || !*visible) continue;
    if (auto done = windows->hide(label); !done) {
      failures += (failures.empty() ? "" : "; ") + done.error();
      continue;
    }
    hidden.push_back(label);
  }
  // A second hide in a row (the flag out of step with the screen) keeps the first set to bring back.
  if (!hidden.empty() || hidden_.empty()) hidden_ = std::move(hidden);
  if (!failures.empty()) return fail(failures);
  return {};
}

Status WindowLayerActions::show_app() {
  auto* windows = VORN_TRY(window_system(app_));
  auto hidden = std::exchange(hidden_, {});
  std::string failures;
  for (const auto& label : hidden) {
    if (!windows->exists(label)) continue;
    if (auto shown = windows->show(label); !shown) failures += (failures.empty() ? "" : "; ") + shown.error();
  }
  if (!failures.empty()) return fail(failures);
  return {};
}

}  // namespace vorn
