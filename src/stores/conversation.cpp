#include "stores/conversation.h"

namespace vorn {
namespace {

template <class T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

template <class T>
Status read_into(const Json& value, T& out) {
  out = VORN_TRY(read_json<T>(value));
  return {};
}

}  // namespace

Json conversation_message_json(const ConversationMessage& message) {
  const auto& f = message.fields;
  Json out = Json::object();
  out["id"] = message.id;
  out["conversationId"] = message.conversation_id;
  out["role"] = f.role;
  out["content"] = f.content;
  out["type"] = f.type;
  out["timestamp"] = f.timestamp;
  out["tokensUsed"] = or_null(f.tokens_used);
  out["audioUrl"] = or_null(f.audio_url);
  out["imageUrl"] = or_null(f.image_url);
  out["model"] = or_null(f.model);
  return out;
}

Json conversation_json(const Conversation& c) {
  Json out = Json::object();
  out["id"] = c.id;
  out["title"] = c.title;
  out["type"] = c.type;
  out["createdAt"] = c.created_at;
  out["updatedAt"] = c.updated_at;
  out["totalTokens"] = c.total_tokens;
  out["noteIds"] = or_null(c.note_ids);
  out["tags"] = or_null(c.tags);
  out["pinned"] = c.pinned;
  Json messages = Json::array();
  for (const auto& m : c.messages) messages.push_back(conversation_message_json(m));
  out["messages"] = std::move(messages);
  return out;
}

Result<NewConversationMessage> JsonReader<NewConversationMessage>::read(const Json& v) {
  if (!v.is_object()) return fail(invalid_type(v, "struct NewConversationMessage"));
  NewConversationMessage m;
  bool has_role = false, has_content = false, has_type = false, has_timestamp = false;
  for (const auto& [key, value] : v.items()) {
    if (key == "role") {
      VORN_TRY_VOID(read_into(value, m.role));
      has_role = true;
    } else if (key == "content") {
      VORN_TRY_VOID(read_into(value, m.content));
      has_content = true;
    } else if (key == "type") {
      VORN_TRY_VOID(read_into(value, m.type));
      has_type = true;
    } else if (key == "timestamp") {
      VORN_TRY_VOID(read_into(value, m.timestamp));
      has_timestamp = true;
    } else if (key == "tokensUsed") {
      VORN_TRY_VOID(read_into(value, m.tokens_used));
    } else if (key == "audioUrl") {
      VORN_TRY_VOID(read_into(value, m.audio_url));
    } else if (key == "imageUrl") {
      VORN_TRY_VOID(read_into(value, m.image_url));
    } else if (key == "model") {
      VORN_TRY_VOID(read_into(value, m.model));
    }
  }
  if (!has_role) return fail(missing_field("role"));
  if (!has_content) return fail(missing_field("content"));
  if (!has_type) return fail(missing_field("type"));
  if (!has_timestamp) return fail(missing_field("timestamp"));
  return m;
}

}  // namespace vorn
