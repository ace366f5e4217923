#pragma once
// The brightness popover: a short strip just right of the launcher bar, centred on the bar's card and
// attached to "main". The bar keeps its own open flag: no visibility event is sent for it.
#include <optional>

#include "platform/window_system.h"
#include "platform/window_table.h"
#include "windows/window_app.h"

namespace vorn {

inline constexpr double kHubBrightnessWidth = window_info(AppWindow::hub_brightness).size.width;
inline constexpr double kHubBrightnessHeight = window_info(AppWindow::hub_brightness).size.height;

// Logical; `content_center_y` is the card's vertical centre from the top of "main". nullopt when
// "main" is missing or a query fails.
std::optional<LogicalPoint> hub_brightness_position(const WindowGeometry& windows, double content_center_y);

// Main thread.
[[nodiscard]] Status open_hub_brightness_window(WindowApp& app, double content_center_y);
void close_hub_brightness_window(WindowApp& app);

}  // namespace vorn
