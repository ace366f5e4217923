#pragma once
// `capture_screen`: the main display as a JPEG data URL, taken with the app's own windows out of the way.
#include "platform/screen_grabber.h"
#include "platform/window_system.h"

namespace vorn {

class Dispatcher;

// What a capture works on: the app's windows (hidden around the grab) and the screen.
struct ScreenCapture {
  WindowVisibility& windows;
  ScreenGrabber& grabber;
};

// Hides the visible windows on the main loop, lets the screen repaint on a runtime timer, grabs and
// encodes on the blocking pool, and posts the show back to the main loop before it replies.
void register_capture_commands(Dispatcher& dispatcher, ScreenCapture capture);

}  // namespace vorn
