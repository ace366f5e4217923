#pragma once
// The listen window, its rail and its transcript column: opening, closing and the rail's switch.
#include "windows/dock_state.h"
#include "windows/listen_rail_geometry.h"
#include "windows/window_app.h"

namespace vorn {

inline constexpr const char* kFrameUpdateCancelled = "Atomic window-frame update was cancelled";

// Main-thread operations.
[[nodiscard]] Status show_listen_window(WindowApp& app, SharedDockState& dock);
[[nodiscard]] Status hide_listen_window(WindowApp& app, SharedDockState& dock);
[[nodiscard]] Status open_listen_rail_window(WindowApp& app);
void close_listen_rail_window(WindowApp& app);
[[nodiscard]] Status open_listen_transcript_window(WindowApp& app);
void close_listen_transcript_window(WindowApp& app);
void set_listen_window_visible(WindowApp& app, bool visible);
std::optional<LogicalRect> get_listen_rail_target_rect(WindowApp& app, RailMode mode);
// Main thread: moves and resizes `label` in one request.
[[nodiscard]] Status set_window_frame_on_main(WindowApp& app, std::string_view label, const FrameRequest& request);

// Hides "panel" and "notes" (with their events) and "notesrail" (without): they give way to listening.
void hide_panel_and_notes_windows(WindowApp& app);

}  // namespace vorn
