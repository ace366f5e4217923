#include "windows/overlay_commands.h"

#include "core/dispatcher.h"
#include "windows/dock_state.h"
#include "windows/hub_brightness_window.h"
#include "windows/hud_drag.h"
#include "windows/notes_rail_window.h"
#include "windows/overlay_windows.h"
#include "windows/window_command_support.h"

namespace vorn {
namespace {

template <class T>
Result<T*> shared(App& app, const char* what) {
  auto* state = app.state.get<T>();
  if (!state) return fail(fmt::format("{} not available", what));
  return state;
}

Result<SharedOverlayMemory*> overlay_memory(App& app) {
  return shared<SharedOverlayMemory>(app, "overlay memory");
}
Result<SharedDockState*> dock_state(App& app) {
  return shared<SharedDockState>(app, "dock state");
}
Result<HudDragState*> hud_drag_state(App& app) {
  return shared<HudDragState>(app, "hud drag state");
}

void bind_overlay_commands(Dispatcher& d) {
  d.bind_main("open_panel_window", [](App& app, const CommandCall&) -> Result<Json> {
    auto* memory = VORN_TRY(overlay_memory(app));
    return null_reply(open_panel_window_impl(app, *memory));
  });
  d.bind("close_panel_window", [](App& app, const CommandCall&) -> Result<Json> {
    auto* memory = VORN_TRY(overlay_memory(app));
    return null_reply(close_overlay_window(app, OverlayKind::panel, *memory, *VORN_TRY(dock_state(app))));
  });
  d.bind_main("open_notes_window", [](App& app, const CommandCall&) -> Result<Json> {
    auto* memory = VORN_TRY(overlay_memory(app));
    return null_reply(open_notes_window_impl(app, *memory));
  });
  d.bind("close_notes_window", [](App& app, const CommandCall&) -> Result<Json> {
    auto* memory = VORN_TRY(overlay_memory(app));
    return null_reply(close_notes_window(app, *memory, *VORN_TRY(dock_state(app))));
  });
  d.bind_main("open_help_window", [](App& app, const CommandCall&) -> Result<Json> {
    auto* memory = VORN_TRY(overlay_memory(app));
    auto* dock = VORN_TRY(dock_state(app));
    return null_reply(toggle_help_window(app, *memory, *dock));
  });
}

void bind_companion_commands(Dispatcher& d) {
  d.bind_main("open_notes_rail_window",
              [](App& app, const CommandCall&) -> Result<Json> { return null_reply(open_notes_rail_window(app)); });
  d.bind_main("open_hub_brightness_window", [](App& app, const CommandCall& call) -> Result<Json> {
    double center = VORN_TRY(Args(call).get<double>("contentCenterY"));
    return null_reply(open_hub_brightness_window(app, center));
  });
  d.bind("close_hub_brightness_window", [](App& app, const CommandCall&) -> Result<Json> {
    close_hub_brightness_window(app);
    return Json(nullptr);
  });
}

void bind_hud_drag_commands(Dispatcher& d) {
  d.bind("hud_drag_start", [](App& app, const CommandCall& call) -> Result<Json> {
    Args args(call);
    double x = VORN_TRY(args.get<double>("mouseX")), y = VORN_TRY(args.get<double>("mouseY"));
    return null_reply(hud_drag_start(app, *VORN_TRY(hud_drag_state(app)), x, y));
  });
  d.bind("hud_drag_move", [](App& app, const CommandCall& call) -> Result<Json> {
    Args args(call);
    double x = VORN_TRY(args.get<double>("mouseX")), y = VORN_TRY(args.get<double>("mouseY"));
    return null_reply(hud_drag_move(app, *VORN_TRY(hud_drag_state(app)), x, y));
  });
  d.bind("hud_drag_end", [](App& app, const CommandCall&) -> Result<Json> {
    return null_reply(hud_drag_end(*VORN_TRY(hud_drag_state(app))));
  });
  d.bind("apply_transparency", [](App& app, const CommandCall&) -> Result<Json> {
    apply_transparency(app);
    return Json(nullptr);
  });
}

}  // namespace

void register_overlay_commands(Dispatcher& dispatcher) {
  bind_overlay_commands(dispatcher);
  bind_companion_commands(dispatcher);
  bind_hud_drag_commands(dispatcher);
}

void register_overlay_states(App& app) {
  app.state.emplace<HudDragState>();
  app.state.emplace<SharedOverlayMemory>();
  app.state.emplace<OverlayFirstShows>();
}

}  // namespace vorn
