#pragma once
// The notch strip: a click-through transparent panel of 400 x 80 points centred under the screen's
// notch, whose page grows a notification bubble out of it. Built once at start-up, only when the screen
// has a notch; the commands has_notch, show_notch_notification and set_notch_interactive. Main thread.
#include <optional>

#include "core/result.h"
#include "platform/window_system.h"

namespace vorn {

class Dispatcher;

// The notch in physical pixels of the monitor that holds window "main", with that monitor's scale.
struct NotchRect {
  double x = 0, y = 0, width = 0, height = 0, scale = 1;
};

// What the notch strip works on: the windows and the screen's notch (logical points on the monitor of
// "main"; nullopt on a screen without one).
struct NotchScreen {
  WindowSystem& windows;
  std::optional<LogicalRect> area;
};

inline constexpr double kNotchStripWidth = 400;
inline constexpr double kNotchStripHeight = 80;

// Reads the screen anew on every call: nullopt without a notch, without window "main" or its monitor.
std::optional<NotchRect> read_notch_rect(const NotchScreen& screen);

// The strip's physical frame for a notch: its centre under the notch's, its top at the screen's top.
PhysicalRect notch_strip_frame(const NotchRect& notch);

// Builds and shows the strip when the screen has a notch; a refused build is logged and start-up goes on.
void create_notch_window(const NotchScreen& screen);

void register_notch_commands(Dispatcher& dispatcher, NotchScreen screen);

}  // namespace vorn
