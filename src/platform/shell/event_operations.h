#pragma once
// The event group of the shell operations: page-to-page events. Pages keep their own listeners and hear
// every event the native side sends them, so listen only hands out an id and unlisten has nothing to do.
#include <atomic>
#include <cstdint>

#include "core/command.h"
#include "core/events.h"

namespace vorn {

class EventOperations {
 public:
  explicit EventOperations(EventSink& events) : events_(events) {}
  // "plugin:event|emit" {event, payload}: to every page; "plugin:event|emit_to" {target, event, payload};
  // "plugin:event|listen" {event} answers a listener id; "plugin:event|unlisten" {event, eventId}.
  [[nodiscard]] Result<Json> invoke(const CommandCall& call);

 private:
  EventSink& events_;
  std::atomic<std::int64_t> next_listener_ = 1;
};

}  // namespace vorn
