/*
 * Converts conversation records into the camelCase JSON the pages exchange, and reads a new
 * message back from page JSON. The writers take their records by value and move the strings into
 * the JSON. conversation_json nests each message through conversation_message_json. The reader
 * accepts its keys in any order, skips unknown ones and requires role, content, type and
 * timestamp.
 */
#include "stores/conversation.h"

namespace vorn {
namespace {

// Keeps every optional key present in the output: the value is moved in when set, and JSON null
// stands in when it is empty.
template <class T>
Json or_null(std::optional<T>&& value) {
  return value ? Json(std::move(*value)) : Json(nullptr);
}

template <class T>
Status read_into(const Json& value, T& out) {
  out = VORN_TRY(read_json<T>(value));
  return {};
}

}  // namespace

Json conversation_message_json(ConversationMessage message) {
  auto& f = message.fields;
  Json out = Json::object();
  // Room for the ten keys written below.
  out.get_ref<Json::object_t&>().reserve(10);
  out["id"] = std::move(message.id);
  out["conversationId"] = std::move(message.conversation_id);
  out["role"] = std::move(f.role);
  out["content"] = std::move(f.content);
  out["type"] = std::move(f.type);
  out["timestamp"] = f.timestamp;
  out["tokensUsed"] = or_null(std::move(f.tokens_used));
  out["audioUrl"] = or_null(std::move(f.audio_url));
  out["imageUrl"] = or_null(std::move(f.image_url));
  out["model"] = or_null(std::move(f.model));
  return out;
}

Json conversation_json(Conversation c) {
  Json out = Json::object();
  // Room for the ten keys of a conversation, messages included.
  out.get_ref<Json::object_t&>().reserve(10);
  out["id"] = std::move(c.id);
  out["title"] = std::move(c.title);
  out["type"] = std::move(c.type);
  out["createdAt"] = c.created_at;
  out["updatedAt"] = c.updated_at;
  out["totalTokens"] = c.total_tokens;
  out["noteIds"] = or_null(std::move(c.note_ids));
  out["tags"] = or_null(std::move(c.tags));
  out["pinned"] = c.pinned;
  Json messages = Json::array();
  messages.get_ref<Json::array_t&>().reserve(c.messages.size());
  for (auto& m : c.messages) messages.push_back(conversation_message_json(std::move(m)));
  out["messages"] = std::move(messages);
  return out;
}

Result<NewConversationMessage> JsonReader<NewConversationMessage>::read(const Json& v) {
  if (!v.is_object()) return fail(invalid_type(v, "struct NewConversationMessage"));
  NewConversationMessage m;
  bool has_role = false, has_content = false, has_type = false, has_timestamp = false;
  // Keys are matched by name, so their order in the page's object does not matter, and a key not
  // listed here is ignored.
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
      // An optional field that is absent keeps its empty default and is not required.
      VORN_TRY_VOID(read_into(value, m.tokens_used));
    } else if (key == "audioUrl") {
      VORN_TRY_VOID(read_into(value, m.audio_url));
    } else if (key == "imageUrl") {
      VORN_TRY_VOID(read_into(value, m.image_url));
    } else if (key == "model") {
      VORN_TRY_VOID(read_into(value, m.model));
    }
  }
  // Required fields are checked only after the whole object is read, in this fixed order, so with
  // several missing the error names role first.
  if (!has_role) return fail(missing_field("role"));
  if (!has_content) return fail(missing_field("content"));
  if (!has_type) return fail(missing_field("type"));
  if (!has_timestamp) return fail(missing_field("timestamp"));
  return m;
}

}  // namespace vorn
