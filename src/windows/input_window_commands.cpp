#include "windows/input_window_commands.h"

#include "core/dispatcher.h"
#include "windows/history_windows.h"
#include "windows/input_windows.h"
#include "windows/window_command_support.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

CommandFn open_docked(Status (*open)(App&, SharedDockState&)) {
  return
      [open](App& app, const CommandCall&) -> Result<Json> { return null_reply(open(app, *VORN_TRY(dock_of(app)))); };
}

CommandFn close_docked(Status (*close)(App&, SharedDockState&)) {
  return
      [close](App& app, const CommandCall&) -> Result<Json> { return null_reply(close(app, *VORN_TRY(dock_of(app)))); };
}

CommandFn open_history(const HistoryPair& history) {
  return
      [history](App& app, const CommandCall&) -> Result<Json> { return null_reply(open_history_window(app, history)); };
}

CommandFn close_history(const HistoryPair& history) {
  return [history](App& app, const CommandCall&) -> Result<Json> {
    hide_window_by_label(app, history.label);
    return Json(nullptr);
  };
}

}  // namespace

void register_input_window_commands(Dispatcher& d) {
  d.bind_main("open_input_window", open_docked(show_input_window));
  d.bind("close_input_window", close_docked(hide_input_window));
  d.bind_main("open_context_window", open_docked(open_context_window_impl));
  d.bind("close_context_window", close_docked(hide_context_window));
  d.bind("open_input_history_window", open_history(kInputHistory));
  d.bind("close_input_history_window", close_history(kInputHistory));
  d.bind("open_context_history_window", open_history(kContextHistory));
  d.bind("close_context_history_window", close_history(kContextHistory));
}

}  // namespace vorn
