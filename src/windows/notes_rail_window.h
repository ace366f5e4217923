#pragma once
// The notes rail: a strip left of the notes overlay, as tall as it, attached to it. Not an overlay:
// it takes no part in the overlay record and sends no visibility event.
#include <optional>

#include "platform/window_system.h"
#include "platform/window_table.h"
#include "windows/window_app.h"

namespace vorn {

inline constexpr double kNotesRailWidth = window_info(AppWindow::notes_rail).size.width;
inline constexpr double kNotesRailFallbackHeight = window_info(AppWindow::notes_rail).size.height;

// Logical; nullopt when "notes" is missing or a query fails.
std::optional<LogicalPoint> notes_rail_position(const WindowGeometry& windows);

// Main thread. Beside "notes" and as tall as it, when the rail exists.
void fit_notes_rail(WindowGeometry& windows);
// Main thread. Shows the rail beside "notes", building it on first use.
[[nodiscard]] Status open_notes_rail_window(WindowApp& app);

}  // namespace vorn
