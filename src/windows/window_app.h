#pragma once
// The app as the window features see it: its events, runtime and main loop, the window system, and the
// records the window commands share. Built once by setup_app (tests build it over their fakes) and kept
// until the process ends.
#include <set>
#include <string>
#include <utility>

#include "core/app.h"
#include "core/guarded.h"
#include "platform/pointer.h"
#include "platform/window_system.h"
#include "windows/dock_state.h"
#include "windows/hud_drag.h"
#include "windows/overlay_memory.h"

namespace vorn {

// Labels of the windows turned into panels; nothing leaves it.
struct PanelRegistry {
  Guarded<std::set<std::string, std::less<>>> labels;
};

struct WindowApp {
  WindowApp(App& app, WindowSystem& system, const PointerLocator* pointer = nullptr)
      : events(app.events), runtime(app.runtime), main(app.main), system(system), pointer(pointer) {}
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  // Where a drag's pointer is now, in physical pixels: the desktop's when it tells, else the page's.
  std::pair<double, double> drag_pointer(double page_x, double page_y) const {
    auto at = pointer ? pointer->pointer_position() : std::nullopt;
    if (!at) return {page_x, page_y};
    return {double(at->x), double(at->y)};
  }

  EventSink& events;
  Runtime& runtime;
  MainThread& main;
  WindowSystem& system;
  // The desktop's pointer, which the drags of windows follow; none: they follow what the pages report.
  const PointerLocator* pointer;
  PanelRegistry panels;
  SharedDockState dock;                // nothing docked
  SharedOverlayMemory overlay_memory;  // nothing put aside
  OverlayFirstShows overlay_first_shows;
  HudDragState hud_drag;  // no drag under way
};

}  // namespace vorn
