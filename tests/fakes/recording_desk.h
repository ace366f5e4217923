#pragma once
// An app over the recording window system and an inline main thread, with the window states of start-up:
// `app` is the window layer's view of it, `core_app` the handle the dispatcher and other features take.
#include <initializer_list>
#include <memory>

#include "core/app.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_windows.h"
#include "windows/window_app.h"

namespace vorn {

struct RecordingDesk {
  RecordingEvents events;
  Runtime runtime{1, 1};
  InlineMainThread main;
  App core_app{events, runtime, main};
  std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();
  WindowApp app{core_app, *windows};

  // Hidden windows, all of one size.
  void add_windows(std::initializer_list<const char*> labels, int width, int height) {
    for (const char* label : labels) {
      WindowSpec window_spec;
      window_spec.label = label;
      (void)windows->create(window_spec);
      windows->window(label).size = {width, height};
    }
  }
  // Drops what was recorded so far.
  void forget() {
    events.clear();
    windows->clear_log();
  }
};

}  // namespace vorn
