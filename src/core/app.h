#pragma once
// The application handle every command, task and handler receives: events, the runtime and the main
// thread. Shared state is not here: setup_app hands each feature the objects it works on.
#include "core/events.h"
#include "core/main_thread.h"
#include "core/runtime.h"

namespace vorn {

struct App {
  App(EventSink& events, Runtime& runtime, MainThread& main) : events(events), runtime(runtime), main(main) {}
  EventSink& events;
  Runtime& runtime;
  MainThread& main;
};

}  // namespace vorn
