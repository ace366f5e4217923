#pragma once
// Reading conversations back from conversations.db. The caller holds the ConversationsDb lock.
#include <string>

#include "core/json_text.h"
#include "stores/conversation.h"
#include "stores/sqlite_connection.h"

namespace vorn {

// One conversation with all its messages, timestamp ascending; an unknown id fails with
// "Query returned no rows".
[[nodiscard]] Result<Conversation> load_conversation(SqliteConnection& db, const std::string& id);

// Writes conversations as conversation_json would write them, straight from their rows: the two
// statements are prepared once for every conversation of a reply.
class ConversationTextWriter {
 public:
  [[nodiscard]] static Result<ConversationTextWriter> prepare(SqliteConnection& db);
  // One conversation with its messages; an unknown id fails with "Query returned no rows".
  [[nodiscard]] Status write(JsonWriter& out, const std::string& id);

 private:
  ConversationTextWriter(SqliteStatement head, SqliteStatement messages)
      : head_(std::move(head)), messages_(std::move(messages)) {}
  SqliteStatement head_;
  SqliteStatement messages_;
};

// The reply of a command that answers with one conversation.
[[nodiscard]] Result<Json> conversation_reply(SqliteConnection& db, const std::string& id);

}  // namespace vorn
