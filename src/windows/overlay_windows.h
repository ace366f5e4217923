#pragma once
// The overlays "panel", "notes" and "help": one at a time, centred 10 points under "main" (or above it, or
// beside it, where there is no room under it: never over it) and attached to it; while one shows, the
// working windows of a session are put aside and come back when it closes.
#include <optional>
#include <string_view>

#include "platform/window_table.h"
#include "windows/dock_state.h"
#include "windows/overlay_memory.h"
#include "windows/window_app.h"
#include "windows/window_geometry.h"

namespace vorn {

enum class OverlayKind { panel, notes, help };

AppWindow overlay_window(OverlayKind kind);
std::optional<OverlayKind> overlay_kind_of(std::string_view label);

// Main thread, all of them.
// Hides the other overlays and the working windows, records which of these were visible, and moves
// the overlay to its place by "main" on the monitor's work area. Shows nothing.
[[nodiscard]] Status open_overlay_window(WindowApp& app, OverlayKind kind, SharedOverlayMemory& memory);
// Moves the overlay to its place by the bar (`main`: the bar's frame) and gives it back its own size
// where there is room for it.
[[nodiscard]] Status place_overlay(WindowApp& app, OverlayKind kind, const LogicalFrame& main);
// Hides the overlay, brings back what the record holds, clears it and lays out the dock again.
[[nodiscard]] Status close_overlay_window(WindowApp& app, OverlayKind kind, SharedOverlayMemory& memory,
                                          SharedDockState& dock);
// Shows the overlay, building it and posting its first show on first use.
[[nodiscard]] Status open_overlay(WindowApp& app, OverlayKind kind, SharedOverlayMemory& memory);
[[nodiscard]] Status open_panel_window_impl(WindowApp& app, SharedOverlayMemory& memory);
[[nodiscard]] Status open_notes_window_impl(WindowApp& app, SharedOverlayMemory& memory);
// Closes "help" when it shows, else opens it.
[[nodiscard]] Status toggle_help_window(WindowApp& app, SharedOverlayMemory& memory, SharedDockState& dock);
// "notesrail" goes first, without an event.
[[nodiscard]] Status close_notes_window(WindowApp& app, SharedOverlayMemory& memory, SharedDockState& dock);

void overlay_first_show(WindowApp& app, std::string_view label);

}  // namespace vorn
