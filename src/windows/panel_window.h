#pragma once
// Building a panel window and its first show.
#include <string_view>

#include "platform/window_system.h"
#include "platform/window_table.h"
#include "windows/window_app.h"

namespace vorn {

// The build settings of every panel: hidden, transparent, undecorated, above others, fixed size.
WindowSpec panel_window_spec(std::string_view label, std::string_view route, double width, double height);
WindowSpec& set_route_init_script(WindowSpec& window_spec, std::string_view route);

// Builds the hidden panel with its route and size from the window table; fails with the window
// system's text.
[[nodiscard]] Status create_panel_window(WindowApp& app, AppWindow window);
// The same with a size of the caller's, for a window whose size follows another's.
[[nodiscard]] Status create_panel_window(WindowApp& app, AppWindow window, LogicalSize size);

// The common part of a panel's first show; the caller positions the window before and finishes after.
void panel_first_show(WindowApp& app, std::string_view label);

}  // namespace vorn
