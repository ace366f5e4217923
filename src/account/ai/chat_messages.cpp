/*
 * Reads chat messages from a command's arguments in either of two shapes and writes them back as
 * role/content objects. usage_tier_for_model matches names exactly, so any unlisted name, even a
 * near variant, is economy.
 */
#include "account/ai/chat_messages.h"

namespace vorn {
namespace {

Result<ChatMessage> read_pair(const Json& v) {
  // Both elements are read before the length check, so ["user", 5, "x"] fails on the type of 5
  // rather than on the extra element; a one-element array fails on its length.
  if (v.size() < 2) return fail(invalid_length(v.size(), "struct ChatMessage with 2 elements"));
  auto role = VORN_TRY(read_json<std::string>(v[0]));
  auto content = VORN_TRY(read_json<std::string>(v[1]));
  if (v.size() > 2) return fail(invalid_length(v.size(), "fewer elements in array"));
  return ChatMessage{std::move(role), std::move(content)};
}

Result<ChatMessage> read_object(const Json& v) {
  std::optional<std::string> role, content;
  // Keys other than role and content are skipped; both must be present, and both must be strings.
  for (const auto& [key, value] : v.items()) {
    if (key == "role") role = VORN_TRY(read_json<std::string>(value));
    if (key == "content") content = VORN_TRY(read_json<std::string>(value));
  }
  if (!role) return fail(missing_field("role"));
  if (!content) return fail(missing_field("content"));
  return ChatMessage{std::move(*role), std::move(*content)};
}

}  // namespace

Result<ChatMessage> JsonReader<ChatMessage>::read(const Json& v) {
  if (v.is_array()) return read_pair(v);
  if (v.is_object()) return read_object(v);
  return fail(invalid_type(v, "struct ChatMessage"));
}

Result<std::vector<ChatMessage>> deserialize_chat_messages(const CommandCall& call) {
  return Args(call).get<std::vector<ChatMessage>>("messages");
}

nlohmann::json serialize_chat_messages(const std::vector<ChatMessage>& messages) {
  auto out = nlohmann::json::array();
  for (const auto& m : messages) out.push_back({{"role", m.role}, {"content", m.content}});
  return out;
}

std::string_view usage_tier_for_model(std::string_view model) {
  if (model == "gpt-5.6" || model == "claude-sonnet-5") return "premium";
  if (model == "gpt-5.4-mini" || model == "claude-haiku-4-5-20251001") return "standard";
  return "economy";
}

}  // namespace vorn
