#pragma once
// What the chat streams take from one parsed "data: " payload.
#include "core/json.h"

namespace vorn {

// The answer piece at "/choices/0/delta/content" when it is a string.
const Json* openai_piece(const Json& payload);
// The payload's "usage" when it is present and not null.
const Json* openai_usage(const Json& payload);
// The "text" of a payload of "type" "text_delta" when it is a string.
const Json* claude_piece(const Json& payload);
// The "usage" of a payload of "type" "usage", whatever its value.
const Json* claude_usage_member(const Json& payload);

}  // namespace vorn
