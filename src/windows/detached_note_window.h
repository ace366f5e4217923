#pragma once
// Detached notes: one floating, resizable window per note, labelled and routed by the note's id, built
// on demand and destroyed when closed. The id comes from a page, so it must be a UUID before it becomes
// part of a label, an address or a script.
#include <optional>
#include <string>
#include <string_view>

#include "core/main_thread.h"
#include "platform/window_system.h"

namespace vorn {

class Dispatcher;

inline constexpr const char* kInvalidNoteId = "A note id must be a UUID (8-4-4-4-12 hexadecimal digits).";
inline constexpr const char* kDefaultNoteTitle = "Note";
inline constexpr int kDefaultNoteWidth = 600;
inline constexpr int kDefaultNoteHeight = 700;

struct DetachedNoteRequest {
  std::string note_id;
  std::optional<std::string> title;
  std::optional<double> width, height;  // logical points
};

bool is_uuid(std::string_view text);

// The build settings of the note's window, its size at most `limit` (the work area); fails with
// kInvalidNoteId.
[[nodiscard]] Result<WindowSpec> detached_note_window_spec(const DetachedNoteRequest& request,
                                                           std::optional<LogicalSize> limit = std::nullopt);
// Main thread. Where the note's window goes: beside the notes window when it shows, else by the bar,
// covering neither; none without the bar (the window is then centred).
std::optional<LogicalRect> detached_note_frame(const WindowSystem& windows, std::string_view label);

// Main thread. Brings the note's window forward when it exists; otherwise builds it, no larger than the
// work area, and posts its first show (transparent, placed, shown, focused). Fails with the window
// system's text or the posting error.
[[nodiscard]] Status open_detached_note_window(WindowSystem& windows, MainThread& main,
                                               const DetachedNoteRequest& request);
// Main thread. Destroys the note's window if there is one; an id that is not a UUID has none.
void close_detached_note_window(WindowSystem& windows, std::string_view note_id);

void register_detached_note_commands(Dispatcher& dispatcher, WindowSystem& windows);

}  // namespace vorn
