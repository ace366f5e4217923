/*
 * Builds the notch strip window and serves its three page commands. read_notch_rect turns the
 * screen's notch area from logical points into physical pixels of the monitor that holds "main";
 * notch_strip_frame centres the strip under it; create_notch_window builds, places and shows it
 * once. The commands share one heap copy of NotchScreen, and the two that touch the strip first
 * check that it exists.
 */
#include "windows/notch_window.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/app.h"
#include "core/command.h"
#include "core/dispatcher.h"
#include "core/log.h"
#include "core/native_events.h"
#include "platform/window_table.h"
#include "windows/panel_window.h"

namespace vorn {
namespace {

constexpr std::string_view kStrip = label_of(AppWindow::notch);
constexpr std::uint64_t kDefaultDurationMs = 4000;

// Answers true only when the notch rect can be read now, so it also answers false while "main" or
// its monitor is missing.
Result<Json> has_notch(NotchScreen& screen, App&, const CommandCall&) {
  return Json(read_notch_rect(screen).has_value());
}

Result<Json> show_notch_notification(NotchScreen& screen, App& app, const CommandCall& call) {
  Args args(call);
  auto message = VORN_TRY(args.get<std::string>("message"));
  auto type = VORN_TRY(args.get<std::string>("notifType"));
  // durationMs is optional and defaults to 4000 ms; message and notifType are required, and a
  // missing one fails the command before any event is sent.
  auto duration = VORN_TRY(args.opt<std::uint64_t>("durationMs")).value_or(kDefaultDurationMs);
  if (!screen.windows.exists(kStrip)) return fail("notch window not available");
  app.events.emit_to(kStrip, native_event::notch_notification,
                     Json{{"message", std::move(message)}, {"notifType", std::move(type)}, {"durationMs", duration}});
  return Json(nullptr);
}

Result<Json> set_notch_interactive(NotchScreen& screen, App&, const CommandCall& call) {
  auto interactive = VORN_TRY(Args(call).get<bool>("interactive"));
  // With no strip this succeeds as a no-op, while show_notch_notification fails in the same case.
  if (!screen.windows.exists(kStrip)) return Json(nullptr);
  // interactive true stops ignoring cursor events, so the strip's page receives clicks.
  return null_reply(screen.windows.set_ignore_cursor_events(kStrip, !interactive));
}

}  // namespace

std::optional<NotchRect> read_notch_rect(const NotchScreen& screen) {
  if (!screen.area) return std::nullopt;
  const auto main = label_of(AppWindow::main);
  if (!screen.windows.exists(main)) return std::nullopt;
  // The notch, the origin and the scale all belong to the monitor that holds "main".
  auto monitor = screen.windows.current_monitor(main);
  // Both the query result and the monitor inside it are checked, because either may be empty.
  if (!monitor || !*monitor) return std::nullopt;
  const double scale = (*monitor)->scale_factor;
  const auto origin = (*monitor)->position;
  // Example: a notch at logical x 600 and width 200, on a monitor at physical origin x 0 with
  // scale 2, gives physical x 1200 and width 400.
  return NotchRect{.x = origin.x + screen.area->x * scale,
                   .y = origin.y + screen.area->y * scale,
                   .width = screen.area->width * scale,
                   .height = screen.area->height * scale,
                   .scale = scale};
}

PhysicalRect notch_strip_frame(const NotchRect& notch) {
  const double centre = notch.x + notch.width * 0.5;
  // Example with that notch (x 1200, width 400, scale 2): the centre is 1400, the strip is 800
  // pixels wide, and x = 1400 - 400 = 1000; negative sizes clamp to zero.
  return PhysicalRect{.x = saturating_round(centre - 0.5 * kNotchStripWidth * notch.scale),
                      .y = saturating_round(notch.y),
                      .width = std::max(0, saturating_round(kNotchStripWidth * notch.scale)),
                      .height = std::max(0, saturating_round(kNotchStripHeight * notch.scale))};
}

void create_notch_window(const NotchScreen& screen) {
  auto notch = read_notch_rect(screen);
  if (!notch) return;
  auto& windows = screen.windows;
  if (auto built = windows.create(
          panel_window_spec(kStrip, window_info(AppWindow::notch).route, kNotchStripWidth, kNotchStripHeight));
      !built) {
    log::app()->error("Failed to create notch window: {}", built.error());
    return;
  }
  auto frame = notch_strip_frame(*notch);
  best_effort(windows.set_size(kStrip, PhysicalSize{frame.width, frame.height}));
  best_effort(windows.set_position(kStrip, PhysicalPoint{frame.x, frame.y}));
  best_effort(windows.make_transparent(kStrip));
  windows.set_activation_policy(ActivationPolicy::accessory);
  best_effort(windows.make_panel(kStrip));
  best_effort(windows.set_collection(kStrip, kPanelCollection));
  best_effort(windows.show(kStrip));
  windows.set_activation_policy(ActivationPolicy::regular);
  // Clicks fall through the strip until a bubble asks for them.
  best_effort(windows.set_ignore_cursor_events(kStrip, true));
}

void register_notch_commands(Dispatcher& dispatcher, NotchScreen screen) {
  auto shared = std::make_shared<NotchScreen>(screen);
  auto bound = [shared](Result<Json> (*body)(NotchScreen&, App&, const CommandCall&)) -> CommandFn {
    return [shared, body](App& app, const CommandCall& call) { return body(*shared, app, call); };
  };
  dispatcher.bind("has_notch", bound(has_notch));
  dispatcher.bind("show_notch_notification", bound(show_notch_notification));
  dispatcher.bind("set_notch_interactive", bound(set_notch_interactive));
}

}  // namespace vorn
