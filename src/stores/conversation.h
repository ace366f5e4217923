#pragma once
// The records of conversations.db as the pages exchange them; JSON keys follow the field order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/json_read.h"

namespace vorn {

// A message as the page sends it: no id, no conversation id.
struct NewConversationMessage {
  std::string role;
  std::string content;
  std::string type;
  std::int64_t timestamp = 0;
  std::optional<std::int64_t> tokens_used;
  std::optional<std::string> audio_url;
  std::optional<std::string> image_url;
  std::optional<std::string> model;
};

struct ConversationMessage {
  std::string id;
  std::string conversation_id;
  NewConversationMessage fields;
};

struct Conversation {
  std::string id;
  std::string title;
  std::string type;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  std::int64_t total_tokens = 0;
  std::optional<std::string> note_ids;  // the stored JSON text of the linked note ids, as text
  std::optional<std::string> tags;
  bool pinned = false;
  std::vector<ConversationMessage> messages;
};

// By value, so that a record read for one reply gives its texts to the JSON.
Json conversation_message_json(ConversationMessage message);
Json conversation_json(Conversation conversation);

template <>
struct JsonReader<NewConversationMessage> {
  static Result<NewConversationMessage> read(const Json& v);
};

}  // namespace vorn
