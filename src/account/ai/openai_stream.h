#pragma once
// The OpenAI-shaped chat streams: the text chat and the screenshot question.
#include <atomic>

#include "core/app.h"
#include "core/command.h"

namespace vorn {

// The answer goes to the invoking window as "text-chat-chunk" events and one "text-chat-end"; the
// result is null, or the failure text. Both stop with "request cancelled" once `cancelled` is set.
[[nodiscard]] Result<Json> stream_chat(App& app, const CommandCall& call, const std::atomic<bool>& cancelled);
[[nodiscard]] Result<Json> stream_vision_chat(App& app, const CommandCall& call, const std::atomic<bool>& cancelled);

}  // namespace vorn
