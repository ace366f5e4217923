#pragma once
// The event group of the shell operations: page-to-page events. Every other operation is refused.
#include "core/events.h"
#include "platform/shell_operations.h"

namespace vorn {

class EventOperations final : public ShellOperations {
 public:
  explicit EventOperations(EventSink& events) : events_(events) {}
  // "plugin:event|emit" {event, payload}: to every page; "plugin:event|emit_to" {target, event, payload}.
  Result<Json> invoke(const CommandCall& call) override;

 private:
  EventSink& events_;
};

}  // namespace vorn
