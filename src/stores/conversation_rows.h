#pragma once
// Reading conversations back from conversations.db. The caller holds the ConversationsDb lock.
#include <string>

#include "stores/conversation.h"
#include "stores/sqlite_connection.h"

namespace vorn {

// One conversation with all its messages, timestamp ascending; an unknown id fails with
// "Query returned no rows".
[[nodiscard]] Result<Conversation> load_conversation(SqliteConnection& db, const std::string& id);

}  // namespace vorn
