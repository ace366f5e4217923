#pragma once
// Docked windows in centred rows under "main", and docking a window on its opening.
#include <optional>
#include <vector>

#include "windows/dock_state.h"
#include "windows/window_app.h"

namespace vorn {

inline constexpr const char* kMainNotFound = "main window not found";

[[nodiscard]] Status layout_docked_windows(WindowApp& app, SharedDockState& dock);
// Each answers the logical y where a next row would start.
[[nodiscard]] Result<double> layout_dock_row(double anchor_x, double anchor_y, std::optional<double> monitor_width,
                                             WindowApp& app, SharedDockState& dock,
                                             const std::vector<DockableWindow>& order);
[[nodiscard]] Result<double> layout_dock_two_rows(double anchor_x, double anchor_y, std::optional<double> monitor_width,
                                                  WindowApp& app, SharedDockState& dock);
[[nodiscard]] Status dock_window_to_main(WindowApp& app, DockableWindow window, SharedDockState& dock);
// Hides a dockable window and lays out the rest under "main". Whatever the layout made of them, the pages
// then hear whether the window is on screen; the layout's error is the answer.
[[nodiscard]] Status hide_docked_window(WindowApp& app, SharedDockState& dock, DockableWindow window);

}  // namespace vorn
