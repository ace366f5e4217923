#pragma once
// Hot keys as X11 key grabs on the root window of GDK's display, one grab per combination of the
// ignored lock modifiers (Caps Lock, Num Lock, Scroll Lock) so that none of them defeats a binding.
// Presses and releases arrive through a GDK event filter, on the main thread.
#include <memory>

#include "platform/hotkeys.h"

namespace vorn::gtk {

// Fails when GDK has no X11 display (not initialised, or another backend).
[[nodiscard]] Result<std::shared_ptr<Hotkeys>> make_x11_hotkeys();

}  // namespace vorn::gtk
