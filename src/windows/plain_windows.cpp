#include "windows/plain_windows.h"

#include "core/dispatcher.h"
#include "windows/panel_window.h"

namespace vorn {
namespace {

struct PlainWindowInfo {
  AppWindow window;
  std::string_view title;
  LogicalSize minimum;  // 0 x 0: none
  bool resizable;
  bool visible_when_built;  // the update prompt waits hidden until its page finds an update
  bool always_on_top;
};

constexpr std::array<PlainWindowInfo, 3> kPlainWindows{{
    {AppWindow::auth, "Sign in", {}, false, true, true},
    {AppWindow::permissions, "Permissions", {480, 560}, true, true, false},
    {AppWindow::update, "Update Available", {480, 560}, true, false, true},
}};

constexpr Rgba kPlainBackground{11 / 255.0, 13 / 255.0, 18 / 255.0, 1};

const PlainWindowInfo& info_of(PlainWindow window) {
  return kPlainWindows[static_cast<std::size_t>(window)];
}
std::string_view plain_label(PlainWindow window) {
  return label_of(info_of(window).window);
}

void show_and_focus(WindowSystem& windows, std::string_view label) {
  best_effort(windows.show(label));
  best_effort(windows.focus(label));
}

// Centred on the monitor of "main", where the user is looking, before it is first shown; where "main" or
// its monitor is unknown, the window manager places it.
void centre_on_main_monitor(WindowSystem& windows, std::string_view label, const WindowSpec& spec) {
  auto monitor = windows.current_monitor(label_of(AppWindow::main));
  if (!monitor || !*monitor) return;
  const Monitor& on = **monitor;
  double scale = on.scale_factor > 0 ? on.scale_factor : 1;
  best_effort(
      windows.set_position(label, LogicalPoint{(on.position.x + (on.size.width - spec.width * scale) / 2) / scale,
                                               (on.position.y + (on.size.height - spec.height * scale) / 2) / scale}));
}

// Main-thread work, so the open needs no hop: build hidden, place, paint, watch for its end, show.
Result<Json> open_plain_window(WindowSystem& windows, PlainWindowCloseFlags& closes, MainThread& main,
                               PlainWindow window) {
  auto label = plain_label(window);
  const bool shown = info_of(window).visible_when_built;
  if (windows.exists(label)) {
    if (shown) show_and_focus(windows, label);
    return Json(nullptr);
  }
  WindowSpec spec = plain_window_spec(window);
  spec.visible = false;  // shown below, once placed
  VORN_TRY_VOID(windows.create(spec));
  centre_on_main_monitor(windows, label, spec);
  auto& asked = closes.of(window);
  asked = false;  // a close asked for an earlier window of this label is not this one's
  best_effort(windows.set_background(label, kPlainBackground));
  // Quitting ends the main loop after this handler has returned; the shutdown steps then run in order.
  best_effort(windows.on_event(label, [&asked, &main](const WindowEvent& event) {
    if (event.kind == WindowEventKind::destroyed && !asked.exchange(false)) main.quit();
  }));
  if (shown) show_and_focus(windows, label);
  return Json(nullptr);
}

Result<Json> close_plain_window(WindowSystem& windows, PlainWindowCloseFlags& closes, PlainWindow window) {
  auto label = plain_label(window);
  if (!windows.exists(label)) return Json(nullptr);
  auto& asked = closes.of(window);
  asked = true;
  auto closed = windows.destroy(label);
  // The window stays: its next close is the user's again.
  if (!closed) asked = false;
  best_effort(closed);
  return Json(nullptr);
}

}  // namespace

WindowSpec plain_window_spec(PlainWindow window) {
  const auto& plain = info_of(window);
  const auto& table = window_info(plain.window);
  WindowSpec spec;
  spec.label = std::string(table.label);
  spec.url = route_url(table.route);
  set_route_init_script(spec, table.route);
  spec.title = std::string(plain.title);
  spec.width = saturating_round(table.size.width);
  spec.height = saturating_round(table.size.height);
  spec.min_width = saturating_round(plain.minimum.width);
  spec.min_height = saturating_round(plain.minimum.height);
  spec.resizable = plain.resizable;
  spec.visible = plain.visible_when_built;
  spec.always_on_top = plain.always_on_top;
  spec.decorations = true;
  spec.transparent = false;
  return spec;
}

void register_plain_window_commands(Dispatcher& dispatcher, WindowSystem& windows, PlainWindowCloseFlags& closes) {
  auto opener = [&windows, &closes](PlainWindow window) {
    return [&windows, &closes, window](App& app, const CommandCall&) {
      return open_plain_window(windows, closes, app.main, window);
    };
  };
  auto closer = [&windows, &closes](PlainWindow window) {
    return
        [&windows, &closes, window](App&, const CommandCall&) { return close_plain_window(windows, closes, window); };
  };
  dispatcher.bind_main("open_auth_window", opener(PlainWindow::auth));
  dispatcher.bind_main("open_permissions_window", opener(PlainWindow::permissions));
  dispatcher.bind_main("open_update_window", opener(PlainWindow::update));
  dispatcher.bind("show_update_window", [&windows](App&, const CommandCall&) -> Result<Json> {
    auto label = plain_label(PlainWindow::update);
    if (windows.exists(label)) show_and_focus(windows, label);
    return Json(nullptr);
  });
  dispatcher.bind("close_auth_window", closer(PlainWindow::auth));
  dispatcher.bind("close_permissions_window", closer(PlainWindow::permissions));
  dispatcher.bind("close_update_window", closer(PlainWindow::update));
}

}  // namespace vorn
