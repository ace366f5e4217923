/*
 * Carries out the event operations by name. Emits go to the event sink; listen and unlisten only
 * validate their arguments.
 */
#include "platform/shell/event_operations.h"

#include "platform/shell/shell_operations.h"

namespace vorn {
namespace {

// All four operations check the event name, so a bad name fails listen and unlisten too.
Result<std::string> event_name(const Args& args) {
  auto name = VORN_TRY(args.get<std::string>("event"));
  if (!is_valid_event_name(name))
    return fail("Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  return name;
}

}  // namespace

Result<Json> EventOperations::invoke(const CommandCall& call) {
  Args args(call);
  if (call.name == "plugin:event|emit") {
    auto name = VORN_TRY(event_name(args));
    auto payload = VORN_TRY(args.opt<Json>("payload"));
    events_.emit_to_all(name, std::move(payload));
    return Json(nullptr);
  }
  if (call.name == "plugin:event|emit_to") {
    auto target = VORN_TRY(args.get<std::string>("target"));
    auto name = VORN_TRY(event_name(args));
    auto payload = VORN_TRY(args.opt<Json>("payload"));
    events_.emit_to(target, name, std::move(payload));
    return Json(nullptr);
  }
  if (call.name == "plugin:event|listen") {
    VORN_TRY(event_name(args));
    // The atomic counter hands out ids 1, 2, 3, ..., distinct even under concurrent calls.
    return Json(next_listener_++);
  }
  if (call.name == "plugin:event|unlisten") {
    VORN_TRY(event_name(args));
    // eventId must be present and read as an integer, though its value is not used.
    VORN_TRY(args.get<std::int64_t>("eventId"));
    return Json(nullptr);
  }
  return fail(not_supported(call.name));
}

}  // namespace vorn
