#pragma once
// The text chat answered by one of the backend's two Claude models.
#include <atomic>

#include "core/app.h"
#include "core/command.h"

namespace vorn {

// As stream_chat, with "text_delta" pieces and "usage" payloads; "CLAUDE_REQUEST_REJECTED" for a
// model that is not offered.
[[nodiscard]] Result<Json> stream_claude_chat(App& app, const CommandCall& call, const std::atomic<bool>& cancelled);

}  // namespace vorn
