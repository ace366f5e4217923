#pragma once
// The conversation a chat page sends, how it is read from the call and written into a request body,
// and the usage tier of a model name.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/command.h"

namespace vorn {

struct ChatMessage {
  std::string role;
  std::string content;
};

// An object with string "role" and "content" (other members ignored), or an array [role, content].
template <>
struct JsonReader<ChatMessage> {
  static Result<ChatMessage> read(const Json& v);
};

// The `messages` argument of a chat command, with the argument errors of the dispatcher.
[[nodiscard]] Result<std::vector<ChatMessage>> deserialize_chat_messages(const CommandCall& call);
// One {"content", "role"} object per message, in order.
nlohmann::json serialize_chat_messages(const std::vector<ChatMessage>& messages);

// "premium", "standard" or "economy", by the exact model name.
std::string_view usage_tier_for_model(std::string_view model);

}  // namespace vorn
