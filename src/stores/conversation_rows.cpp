#include "stores/conversation_rows.h"

namespace vorn {
namespace {

Result<ConversationMessage> read_message_row(const SqliteStatement& row) {
  ConversationMessage m;
  m.id = VORN_TRY(row.text(0));
  m.conversation_id = VORN_TRY(row.text(1));
  m.fields.role = VORN_TRY(row.text(2));
  m.fields.content = VORN_TRY(row.text(3));
  m.fields.type = VORN_TRY(row.text(4));
  m.fields.timestamp = VORN_TRY(row.integer(5));
  m.fields.tokens_used = VORN_TRY(row.optional_integer(6));
  m.fields.audio_url = VORN_TRY(row.optional_text(7));
  m.fields.image_url = VORN_TRY(row.optional_text(8));
  m.fields.model = VORN_TRY(row.optional_text(9));
  return m;
}

}  // namespace

Result<Conversation> load_conversation(SqliteConnection& db, const std::string& id) {
  auto head = VORN_TRY(db.prepare(
      "SELECT title, type, createdAt, updatedAt, totalTokens, noteIds, tags, pinned FROM conversations WHERE id = ?1"));
  VORN_TRY_VOID(head.bind({id}));
  if (!VORN_TRY(head.step())) return fail(kQueryReturnedNoRows);
  Conversation c;
  c.id = id;
  c.title = VORN_TRY(head.text(0));
  c.type = VORN_TRY(head.text(1));
  c.created_at = VORN_TRY(head.integer(2));
  c.updated_at = VORN_TRY(head.integer(3));
  c.total_tokens = VORN_TRY(head.integer(4));
  c.note_ids = VORN_TRY(head.optional_text(5));
  c.tags = VORN_TRY(head.optional_text(6));
  c.pinned = VORN_TRY(head.integer(7)) != 0;

  auto messages = VORN_TRY(db.prepare(
      "SELECT id, conversationId, role, content, type, timestamp, tokensUsed, audioUrl, imageUrl, model FROM "
      "conversation_messages WHERE conversationId = ?1 ORDER BY timestamp ASC"));
  VORN_TRY_VOID(messages.bind({id}));
  while (VORN_TRY(messages.step())) c.messages.push_back(VORN_TRY(read_message_row(messages)));
  return c;
}

}  // namespace vorn
