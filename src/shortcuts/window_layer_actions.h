#pragma once
// The window operations of the shortcuts on top of the shell's WindowSystem. Hiding the application
// hides every visible window and remembers them; showing it brings back exactly those.
#include <memory>
#include <string>
#include <vector>

#include "shortcuts/shortcut_window_actions.h"
#include "windows/window_app.h"

namespace vorn {

class WindowLayerActions final : public ShortcutWindowActions {
 public:
  explicit WindowLayerActions(WindowApp& app) : app_(app) {}

  Status close_overlay_window(std::string_view label) override;
  Status hide_listen_window() override;
  Status hide_input_window() override;
  Status hide_context_window() override;
  Status hide_app() override;
  Status show_app() override;
  Status open_window(std::string_view label) override;

 private:
  WindowApp& app_;
  std::vector<std::string> hidden_;  // main thread only
};

}  // namespace vorn
