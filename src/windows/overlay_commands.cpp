/*
 * Binds the page commands for the overlays, the notes rail, the brightness popover and the bar
 * drag. Each lambda holds a reference to app, so app must outlive the bindings. Opening commands
 * use bind_main; closing, drag and transparency commands use bind. Each reply is null on success
 * or carries the operation's failure.
 */
#include "windows/overlay_commands.h"

#include "core/dispatcher.h"
#include "windows/dock_state.h"
#include "windows/hub_brightness_window.h"
#include "windows/hud_drag.h"
#include "windows/notes_rail_window.h"
#include "windows/overlay_windows.h"
#include "windows/window_app.h"

namespace vorn {
namespace {

void bind_overlay_commands(Dispatcher& d, WindowApp& app) {
  d.bind_main("open_panel_window", [&app](App&, const CommandCall&) -> Result<Json> {
    return null_reply(open_panel_window_impl(app, app.overlay_memory));
  });
  d.bind("close_panel_window", [&app](App&, const CommandCall&) -> Result<Json> {
    return null_reply(close_overlay_window(app, OverlayKind::panel, app.overlay_memory, app.dock));
  });
  d.bind_main("open_notes_window", [&app](App&, const CommandCall&) -> Result<Json> {
    return null_reply(open_notes_window_impl(app, app.overlay_memory));
  });
  d.bind("close_notes_window", [&app](App&, const CommandCall&) -> Result<Json> {
    return null_reply(close_notes_window(app, app.overlay_memory, app.dock));
  });
  d.bind_main("open_help_window", [&app](App&, const CommandCall&) -> Result<Json> {
    // Despite its name, this command toggles: it closes "help" when it is visible.
    return null_reply(toggle_help_window(app, app.overlay_memory, app.dock));
  });
}

void bind_companion_commands(Dispatcher& d, WindowApp& app) {
  d.bind_main("open_notes_rail_window",
              [&app](App&, const CommandCall&) -> Result<Json> { return null_reply(open_notes_rail_window(app)); });
  d.bind_main("open_hub_brightness_window", [&app](App&, const CommandCall& call) -> Result<Json> {
    // contentCenterY is required; when it is missing, the command fails before the popover opens.
    double center = VORN_TRY(Args(call).get<double>("contentCenterY"));
    return null_reply(open_hub_brightness_window(app, center));
  });
  d.bind("close_hub_brightness_window", [&app](App&, const CommandCall&) -> Result<Json> {
    // close_hub_brightness_window returns nothing, so this command always replies null.
    close_hub_brightness_window(app);
    return Json(nullptr);
  });
}

void bind_hud_drag_commands(Dispatcher& d, WindowApp& app) {
  d.bind("hud_drag_start", [&app](App&, const CommandCall& call) -> Result<Json> {
    Args args(call);
    // Both coordinates are required; the first missing one fails the command before the drag
    // function runs.
    double x = VORN_TRY(args.get<double>("mouseX")), y = VORN_TRY(args.get<double>("mouseY"));
    return null_reply(hud_drag_start(app, app.hud_drag, x, y));
  });
  d.bind("hud_drag_move", [&app](App&, const CommandCall& call) -> Result<Json> {
    Args args(call);
    double x = VORN_TRY(args.get<double>("mouseX")), y = VORN_TRY(args.get<double>("mouseY"));
    return null_reply(hud_drag_move(app, app.hud_drag, x, y));
  });
  d.bind("hud_drag_end",
         [&app](App&, const CommandCall&) -> Result<Json> { return null_reply(hud_drag_end(app, app.hud_drag)); });
  d.bind("apply_transparency", [&app](App&, const CommandCall&) -> Result<Json> {
    // apply_transparency returns nothing, so this command always replies null.
    apply_transparency(app);
    return Json(nullptr);
  });
}

}  // namespace

void register_overlay_commands(Dispatcher& dispatcher, WindowApp& app) {
  bind_overlay_commands(dispatcher, app);
  bind_companion_commands(dispatcher, app);
  bind_hud_drag_commands(dispatcher, app);
}

}  // namespace vorn
