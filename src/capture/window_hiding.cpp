#include "capture/window_hiding.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/app.h"
#include "core/log.h"
#include "platform/screen_grabber.h"
#include "platform/window_system.h"

namespace vorn {

namespace {

constexpr std::chrono::milliseconds kMainCallTimeout{2000};

std::vector<std::string> hide_visible_windows(WindowVisibility& windows) {
  std::vector<std::string> hidden;
  for (const auto& label : windows.labels()) {
    auto visible = windows.is_visible(label);
    if (visible && *visible && windows.hide(label)) hidden.push_back(label);
  }
  return hidden;
}

}  // namespace

void install_window_hiding(App& app) {
  app.state.emplace<AppWindowsHider>(AppWindowsHider{[&app]() -> std::function<void()> {
    auto* windows = app.state.get<WindowSystem>();
    if (!windows) return nullptr;
    auto hidden = call_on_main(
        app.main, [windows] { return hide_visible_windows(*windows); }, kMainCallTimeout);
    if (!hidden) {
      log::app()->warn("capture: the app's windows could not be hidden: {}", hidden.error());
      return nullptr;
    }
    return [&app, windows, labels = std::move(*hidden)] {
      auto shown = call_on_main(
          app.main,
          [windows, &labels] {
            for (const auto& label : labels) best_effort(windows->show(label));
          },
          kMainCallTimeout);
      if (!shown) log::app()->warn("capture: the app's windows could not be shown again: {}", shown.error());
    };
  }});
}

}  // namespace vorn
