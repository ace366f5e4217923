#pragma once
// The app as the window features see it: its events, runtime and main loop, the window system, and the
// records the window commands share. Built once by setup_app (tests build it over their fakes) and kept
// until the process ends.
#include <set>
#include <string>

#include "core/app.h"
#include "core/guarded.h"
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
  WindowApp(App& app, WindowSystem& system)
      : events(app.events), runtime(app.runtime), main(app.main), system(system) {}
  WindowApp(const WindowApp&) = delete;
  WindowApp& operator=(const WindowApp&) = delete;

  EventSink& events;
  Runtime& runtime;
  MainThread& main;
  WindowSystem& system;
  PanelRegistry panels;
  SharedDockState dock;                // nothing docked
  SharedOverlayMemory overlay_memory;  // nothing put aside
  OverlayFirstShows overlay_first_shows;
  HudDragState hud_drag;  // no drag under way
};

}  // namespace vorn
