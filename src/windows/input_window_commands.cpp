/*
 * Binds the page commands of the input, context and history windows to the Dispatcher. Each
 * handler ignores the call's arguments and replies null, or the failure through null_reply. The
 * two commands that open docked windows use bind_main, and the other six use bind.
 */
#include "windows/input_window_commands.h"

#include "core/dispatcher.h"
#include "windows/history_windows.h"
#include "windows/input_windows.h"
#include "windows/window_app.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

// The function pointer chooses the window, and the handler always passes the shared app.dock.
CommandFn open_docked(WindowApp& app, Status (*open)(WindowApp&, SharedDockState&)) {
  return [&app, open](App&, const CommandCall&) -> Result<Json> { return null_reply(open(app, app.dock)); };
}

CommandFn close_docked(WindowApp& app, Status (*close)(WindowApp&, SharedDockState&)) {
  return [&app, close](App&, const CommandCall&) -> Result<Json> { return null_reply(close(app, app.dock)); };
}

CommandFn open_history(WindowApp& app, const HistoryPair& history) {
  // history is captured by value, so the handler does not depend on the lifetime of the referenced
  // argument.
  return [&app, history](App&, const CommandCall&) -> Result<Json> {
    return null_reply(open_history_window(app, history));
  };
}

CommandFn close_history(WindowApp& app, const HistoryPair& history) {
  return [&app, history](App&, const CommandCall&) -> Result<Json> {
    // Closing always replies null, because hiding reports no status.
    hide_window_by_label(app, history.label);
    return Json(nullptr);
  };
}

}  // namespace

void register_input_window_commands(Dispatcher& d, WindowApp& app) {
  d.bind_main("open_input_window", open_docked(app, show_input_window));
  d.bind("close_input_window", close_docked(app, hide_input_window));
  d.bind_main("open_context_window", open_docked(app, open_context_window_impl));
  d.bind("close_context_window", close_docked(app, hide_context_window));
  d.bind("open_input_history_window", open_history(app, kInputHistory));
  d.bind("close_input_history_window", close_history(app, kInputHistory));
  d.bind("open_context_history_window", open_history(app, kContextHistory));
  d.bind("close_context_history_window", close_history(app, kContextHistory));
}

}  // namespace vorn
