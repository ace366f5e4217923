#pragma once
// The main display on X11: the primary XRandR monitor (else the first, else the whole screen) read from
// the root window with XShm, or XGetImage where shared memory is not available. Each grab opens its own
// connection; an Xlib error on it, or the loss of the connection, becomes an error value, never the end
// of the process.
#include "platform/screen_grabber.h"

namespace vorn {

inline constexpr const char* kScreenConnectionLost = "The connection to the X server was lost during the screen grab";

class X11ScreenGrabber final : public ScreenGrabber {
 public:
  Result<ScreenImage> grab_main_display() override;
};

}  // namespace vorn
