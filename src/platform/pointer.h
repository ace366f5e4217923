#pragma once
// Where the desktop's pointer is now. Pages report it too, but a page's screen position of the pointer is
// off while its window moves under it (it adds the pointer's place in the window to where the window was
// before the move): a drag that moves the window itself asks the desktop.
#include <optional>

#include "platform/window_system.h"

namespace vorn {

struct PointerLocator {
  virtual ~PointerLocator() = default;
  // Physical pixels of the screen; nullopt when the display has no pointer to tell of.
  [[nodiscard]] virtual std::optional<PhysicalPoint> pointer_position() const = 0;
};

}  // namespace vorn
