#pragma once
// The docking record: which of the three dockable windows belong to the dock, and the drag in progress.
#include <array>
#include <optional>
#include <string_view>

#include "core/guarded.h"
#include "core/json_read.h"

namespace vorn {

enum class DockableWindow { context, input, listen };

std::string_view label_of(DockableWindow window);

struct DockDrag {
  double x = 0, y = 0;
};

struct DockState {
  std::array<bool, 3> docked{};  // by DockableWindow
  std::optional<DockableWindow> dragging;
  DockDrag grab_offset, window_size, main_position, main_size;  // physical pixels, taken at drag start

  bool& is_docked(DockableWindow w) { return docked[static_cast<std::size_t>(w)]; }
};

// The one shared record, registered at start-up.
using SharedDockState = Guarded<DockState>;

// A string ("listen") or an object with one such key whose value is null ({"listen": null}).
template <>
struct JsonReader<DockableWindow> {
  static Result<DockableWindow> read(const Json& value);
};

}  // namespace vorn
