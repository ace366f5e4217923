#pragma once
// The conversation-history windows: "inputhistory" beside "input" listing Ask conversations,
// "contexthistory" beside "context" listing Vision ones.
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_system.h"
#include "platform/window_table.h"
#include "windows/window_app.h"

namespace vorn {

struct HistoryPair {
  std::string_view label;
  std::string_view parent;
  std::string_view initial_type;  // the conversation kind the page lists
};

inline constexpr HistoryPair kInputHistory{label_of(AppWindow::input_history), label_of(AppWindow::input), "ask"};
inline constexpr HistoryPair kContextHistory{label_of(AppWindow::context_history), label_of(AppWindow::context),
                                             "vision"};

// Sets the route and the kind before the page starts.
std::string history_script(const HistoryPair& history);
// The parent's logical height, at most 500 and at least 1; 500 without a parent to measure.
double history_height(const WindowGeometry& windows, std::string_view parent);
// Left of the parent, 10 apart, top edges aligned, where nothing of the session stands there; else right
// of it, below or above, shrunk to the room there is. None without a parent to measure.
std::optional<LogicalRect> history_frame(WindowApp& app, const HistoryPair& history);
// Main thread. Moves an existing history window to that frame (after its parent was moved among others).
void place_history_window(WindowApp& app, const HistoryPair& history);

// Main thread. Shows the window beside its parent (built and attached to it on the first opening);
// a window shown again hears "conversationhistory:show" with its kind, addressed to it alone.
[[nodiscard]] Status open_history_window(WindowApp& app, const HistoryPair& history);

}  // namespace vorn
