#pragma once
// The application handle every command, task and handler receives. Shared state and the platform
// facilities (by their interface type) live in `state`.
#include "core/events.h"
#include "core/main_thread.h"
#include "core/runtime.h"
#include "core/state_registry.h"

namespace vorn {

struct App {
  App(EventSink& events, Runtime& runtime, MainThread& main) : events(events), runtime(runtime), main(main) {}
  StateRegistry state;
  EventSink& events;
  Runtime& runtime;
  MainThread& main;
};

}  // namespace vorn
