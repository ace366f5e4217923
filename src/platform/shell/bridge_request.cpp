/*
 * Turns a page's bridge message text into a request and decides whether the sending page may call
 * native commands at all. A sub-frame wrapper is unwrapped and tagged. Admission then compares the
 * page's origin, cut from its address by origin_of, with kAppOrigin as a whole string.
 */
#include "platform/shell/bridge_request.h"

#include <fmt/format.h>

#include "platform/shell/app_scheme.h"

namespace vorn {
namespace {

std::string_view origin_of(std::string_view uri) {
  auto scheme_end = uri.find("://");
  if (scheme_end == std::string_view::npos) return uri.substr(0, uri.find(':'));
  auto host_end = uri.find_first_of("/?#", scheme_end + 3);
  return uri.substr(0, host_end);
}

}  // namespace

Result<BridgeRequest> parse_bridge_message(std::string_view text) {
  auto doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return fail("invalid bridge message: expected a JSON object");
  BridgeRequest request;
  if (auto frame = doc.find("frame"); frame != doc.end()) {
    auto inner = doc.find("message");
    if (*frame != "sub" || inner == doc.end() || !inner->is_string())
      return fail("invalid bridge message: unknown frame wrapper");
    // The inner text goes through the same rules, so nested wrappers are unwrapped too; the result
    // is always marked as sub-frame.
    auto unwrapped = VORN_TRY(parse_bridge_message(inner->get<std::string>()));
    unwrapped.from_sub_frame = true;
    return unwrapped;
  }
  auto cmd = doc.find("cmd");
  if (cmd == doc.end() || !cmd->is_string()) return fail("invalid bridge message: `cmd` must be a string");
  request.cmd = cmd->get<std::string>();
  // A missing or null `args` keeps the empty-object default.
  if (auto args = doc.find("args"); args != doc.end() && !args->is_null()) {
    if (!args->is_object()) return fail("invalid bridge message: `args` must be an object");
    request.args = std::move(*args);
  }
  return request;
}

bool is_app_origin(std::string_view uri) {
  return origin_of(uri) == kAppOrigin;
}

Status admit_bridge_call(std::string_view page_uri, FrameKind kind) {
  if (origin_of(page_uri) != kAppOrigin)
    return fail(fmt::format("refused: pages of `{}` may not call native commands", origin_of(page_uri)));
  if (kind == FrameKind::sub_frame) return fail("refused: native commands may be called only from the top-level page");
  return {};
}

}  // namespace vorn
