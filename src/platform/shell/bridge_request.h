#pragma once
// What the bridge accepts from a page: the message text {"cmd": NAME, "args": {...}} and the rule on
// who may send it (a top-level page of the app's own scheme).
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace vorn {

struct BridgeRequest {
  std::string cmd;
  Json args = Json::object();
  bool from_sub_frame = false;  // tagged by the sub-frame guard script
};

enum class FrameKind { top_level, sub_frame };

// Parses the message text. A sub-frame's message arrives wrapped as {"frame": "sub", "message": TEXT}.
[[nodiscard]] Result<BridgeRequest> parse_bridge_message(std::string_view text);

// Admits a call from the page at `page_uri` in a frame of `kind`, or says why not.
[[nodiscard]] Status admit_bridge_call(std::string_view page_uri, FrameKind kind);

// Whether the page at `uri` is served from the embedded bundle.
[[nodiscard]] bool is_app_origin(std::string_view uri);

// Names of shell operations ("plugin:event|emit"), as opposed to commands.
inline bool is_shell_operation(std::string_view name) {
  return name.starts_with("plugin:");
}

}  // namespace vorn
