/*
 * Hides the app's visible windows and shows them again. A window is listed only if its visibility
 * query succeeded, it was visible and it hid, so only those are shown again.
 */
#include "capture/window_hiding.h"

namespace vorn {

std::vector<std::string> hide_visible_windows(WindowVisibility& windows) {
  std::vector<std::string> hidden;
  for (const auto& label : windows.labels()) {
    auto visible = windows.is_visible(label);
    if (visible && *visible && windows.hide(label)) hidden.push_back(label);
  }
  return hidden;
}

void show_windows(WindowVisibility& windows, const std::vector<std::string>& labels) {
  for (const auto& label : labels) best_effort(windows.show(label));
}

}  // namespace vorn
