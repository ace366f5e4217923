/*
 * Routes one page message: parse it, admit it by origin and frame, then either run a shell
 * operation here after a capability check or hand the call to the command hook, which then owns
 * the reply. Every refusal replies once and returns at once.
 */
#include "platform/shell/bridge_router.h"

#include "platform/shell/bridge_request.h"
#include "platform/shell/shell_operations.h"
#include "platform/shell/window_operations.h"

namespace vorn {

void BridgeRouter::route(std::string_view window, std::string_view page_uri, std::string_view text, BridgeReply reply) {
  auto request = parse_bridge_message(text);
  if (!request) return reply(std::unexpected(request.error()));
  auto admitted = admit_bridge_call(page_uri, request->from_sub_frame ? FrameKind::sub_frame : FrameKind::top_level);
  if (!admitted) return reply(std::unexpected(admitted.error()));

  CommandCall call{request->cmd, std::move(request->args), false, std::string(window)};
  if (is_shell_operation(call.name)) {
    // The origin and the caller come from the sending view, never from the message.
    auto target = operation_target(call);
    if (!target) return reply(std::unexpected(target.error()));
    auto origin = is_app_origin(page_uri) ? PageOrigin::local : PageOrigin::remote;
    // The target comes from `label` when given, so acting on another window is judged for that
    // window rather than the caller's.
    auto allowed = CapabilityTable::fixed().check(call.name, origin, call.window, *target);
    if (!allowed) return reply(std::unexpected(allowed.error()));
    return reply(operations_ ? operations_->invoke(call) : fail(not_supported(call.name)));
  }
  commands_(std::move(call), std::move(reply));
}

}  // namespace vorn
