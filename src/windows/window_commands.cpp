/*
 * Binds the page commands for docking, the listen windows and a window's frame change, then hands
 * the input-window and overlay commands to their own registrars. Each handler reads its arguments
 * from the call and passes them, with the shared WindowApp, to the dock or listen functions; most
 * answer null through null_reply once those succeed. Openers are bound with bind_main, and
 * set_window_frame_atomic is deferred: it answers later from a task on the main loop. Handlers
 * hold the WindowApp by reference, so it must outlive the dispatcher.
 */
#include "windows/window_commands.h"

#include <memory>

#include "core/dispatcher.h"
#include "windows/dock_commands.h"
#include "windows/dock_layout.h"
#include "windows/input_window_commands.h"
#include "windows/listen_windows.h"
#include "windows/overlay_commands.h"
#include "windows/window_app.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

// No rect becomes JSON null, so a page asking for a rect that does not exist gets null rather than
// an error.
Result<Json> rect_json(const std::optional<LogicalRect>& rect) {
  if (!rect) return Json(nullptr);
  return Json{{"x", rect->x}, {"y", rect->y}, {"width", rect->width}, {"height", rect->height}};
}

// Reads the seven numbers of a frame change. The first one that is missing or not a number fails
// the whole request with that argument's error.
Result<FrameRequest> frame_request(const CommandCall& call) {
  Args args(call);
  FrameRequest r;
  r.from_x = VORN_TRY(args.get<double>("fromX"));
  r.from_y = VORN_TRY(args.get<double>("fromY"));
  r.from_height = VORN_TRY(args.get<double>("fromHeight"));
  r.x = VORN_TRY(args.get<double>("x"));
  r.y = VORN_TRY(args.get<double>("y"));
  r.width = VORN_TRY(args.get<double>("width"));
  r.height = VORN_TRY(args.get<double>("height"));
  return r;
}

void bind_dock_commands(Dispatcher& d, WindowApp& app) {
  d.bind("dock_get_state", [&app](App&, const CommandCall&) -> Result<Json> { return dock_get_state(app.dock); });
  // Start and move carry the dragged window and the pointer position the page reports.
  d.bind("dock_drag_start", [&app](App&, const CommandCall& call) -> Result<Json> {
    Args args(call);
    auto window = VORN_TRY(args.get<DockableWindow>("window"));
    double x = VORN_TRY(args.get<double>("mouseX")), y = VORN_TRY(args.get<double>("mouseY"));
    return null_reply(dock_drag_start(app, app.dock, window, x, y));
  });
  d.bind("dock_drag_move", [&app](App&, const CommandCall& call) -> Result<Json> {
    Args args(call);
    auto window = VORN_TRY(args.get<DockableWindow>("window"));
    double x = VORN_TRY(args.get<double>("mouseX")), y = VORN_TRY(args.get<double>("mouseY"));
    return null_reply(dock_drag_move(app, app.dock, window, x, y));
  });
  d.bind("dock_drag_end", [&app](App&, const CommandCall& call) -> Result<Json> {
    auto window = VORN_TRY(Args(call).get<DockableWindow>("window"));
    return null_reply(dock_drag_end(app, app.dock, window));
  });
  d.bind("dock_reflow",
         [&app](App&, const CommandCall&) -> Result<Json> { return null_reply(layout_docked_windows(app, app.dock)); });
}

void bind_listen_commands(Dispatcher& d, WindowApp& app) {
  // Openers go through bind_main, like the plain windows' openers. Closers, the visibility switch
  // and the rect query use plain bind.
  d.bind_main("open_listen_window", [&app](App&, const CommandCall&) -> Result<Json> {
    return null_reply(show_listen_window(app, app.dock));
  });
  d.bind("close_listen_window",
         [&app](App&, const CommandCall&) -> Result<Json> { return null_reply(hide_listen_window(app, app.dock)); });
  d.bind_main("open_listen_rail_window",
              [&app](App&, const CommandCall&) -> Result<Json> { return null_reply(open_listen_rail_window(app)); });
  d.bind("close_listen_rail_window", [&app](App&, const CommandCall&) -> Result<Json> {
    close_listen_rail_window(app);
    return Json(nullptr);
  });
  d.bind_main("open_listen_transcript_window", [&app](App&, const CommandCall&) -> Result<Json> {
    return null_reply(open_listen_transcript_window(app));
  });
  d.bind("close_listen_transcript_window", [&app](App&, const CommandCall&) -> Result<Json> {
    close_listen_transcript_window(app);
    return Json(nullptr);
  });
  d.bind("set_listen_window_visible", [&app](App&, const CommandCall& call) -> Result<Json> {
    set_listen_window_visible(app, VORN_TRY(Args(call).get<bool>("visible")));
    return Json(nullptr);
  });
  d.bind("get_listen_rail_target_rect", [&app](App&, const CommandCall& call) -> Result<Json> {
    return rect_json(get_listen_rail_target_rect(app, VORN_TRY(Args(call).get<RailMode>("content"))));
  });
  // Queued on the main loop like the openers, with its own text when the loop ends before it runs.
  d.bind_deferred("set_window_frame_atomic", [&app](App&, CommandCall call, CommandReply reply) {
    // Arguments are checked before anything is queued, so a bad call is answered at once and never
    // reaches the main loop.
    auto request = frame_request(call);
    if (!request) return reply(std::unexpected(request.error()));
    // The holder's destructor answers with kFrameUpdateCancelled. The posted task keeps a copy of
    // the pointer, so the holder lives until the last copy of that task is dropped. When the loop
    // drops the task without running it, that answer is the one the page gets.
    struct CancelledUnlessRun {
      CommandReply reply;
      ~CancelledUnlessRun() { reply(fail(kFrameUpdateCancelled)); }
    };
    auto unrun = std::make_shared<CancelledUnlessRun>(reply);
    // The frame goes to the window that sent the call. The request is copied in because the call
    // no longer exists by the time the task runs.
    auto posted = app.main.post([&app, label = call.window, request = *request, reply, unrun] {
      reply(null_reply(set_window_frame_on_main(app, label, request)));
    });
    if (!posted) reply(std::unexpected(posted.error()));
  });
}

}  // namespace

void register_window_commands(Dispatcher& dispatcher, WindowApp& app) {
  bind_dock_commands(dispatcher, app);
  bind_listen_commands(dispatcher, app);
  register_input_window_commands(dispatcher, app);
  register_overlay_commands(dispatcher, app);
}

}  // namespace vorn
