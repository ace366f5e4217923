/*
 * Reads a conversation and its messages from conversations.db in two ways. load_conversation
 * builds a Conversation record, while ConversationTextWriter streams the same rows directly into a
 * JsonWriter, using the keys conversation_json uses. Both run the same head and messages queries,
 * so the column indices agree between them. The writer prepares its two statements once and
 * rebinds them for each id, resetting them first, and conversation_reply wraps one such write as a
 * command reply.
 */
#include "stores/conversation_rows.h"

#include "stores/row_json.h"

namespace vorn {
namespace {

// The column indices below follow this select list; id is not selected, because the caller already
// has it.
constexpr const char* kHeadSql =
    "SELECT title, type, createdAt, updatedAt, totalTokens, noteIds, tags, pinned FROM conversations WHERE id = ?1";
// Messages come oldest first; SQL gives no defined order among messages with equal timestamps.
constexpr const char* kMessagesSql =
    "SELECT id, conversationId, role, content, type, timestamp, tokensUsed, audioUrl, imageUrl, model FROM "
    "conversation_messages WHERE conversationId = ?1 ORDER BY timestamp ASC";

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
  auto head = VORN_TRY(db.prepare(kHeadSql));
  VORN_TRY_VOID(head.bind({id}));
  // A missing head row means an unknown id, and the call fails before any message is read.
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
  // pinned is stored as an integer, and any nonzero value reads as true.
  c.pinned = VORN_TRY(head.integer(7)) != 0;

  auto messages = VORN_TRY(db.prepare(kMessagesSql));
  VORN_TRY_VOID(messages.bind({id}));
  while (VORN_TRY(messages.step())) c.messages.push_back(VORN_TRY(read_message_row(messages)));
  return c;
}

Result<ConversationTextWriter> ConversationTextWriter::prepare(SqliteConnection& db) {
  auto head = VORN_TRY(db.prepare(kHeadSql));
  auto messages = VORN_TRY(db.prepare(kMessagesSql));
  return ConversationTextWriter(std::move(head), std::move(messages));
}

Status ConversationTextWriter::write(JsonWriter& out, const std::string& id) {
  // A write that failed half-way may have left the statements stepped.
  head_.finish();
  messages_.finish();
  VORN_TRY_VOID(head_.bind({id}));
  // An unknown id fails before anything of this conversation is written to out.
  if (!VORN_TRY(head_.step())) return fail(kQueryReturnedNoRows);
  RowWriter head(out, head_);
  out.begin_object();
  out.key("id");
  // id is taken from the argument, not from a column.
  out.string(id);
  VORN_TRY_VOID(head.text("title", 0));
  VORN_TRY_VOID(head.text("type", 1));
  VORN_TRY_VOID(head.integer("createdAt", 2));
  VORN_TRY_VOID(head.integer("updatedAt", 3));
  VORN_TRY_VOID(head.integer("totalTokens", 4));
  VORN_TRY_VOID(head.optional_text("noteIds", 5));
  VORN_TRY_VOID(head.optional_text("tags", 6));
  VORN_TRY_VOID(head.flag("pinned", 7));
  // The head statement is finished once its columns are written, before the messages are stepped.
  head_.finish();

  VORN_TRY_VOID(messages_.bind({id}));
  RowWriter message(out, messages_);
  out.key("messages");
  out.begin_array();
  while (VORN_TRY(messages_.step())) {
    // Keys are written in the same order as conversation_message_json writes them.
    out.begin_object();
    VORN_TRY_VOID(message.text("id", 0));
    VORN_TRY_VOID(message.text("conversationId", 1));
    VORN_TRY_VOID(message.text("role", 2));
    VORN_TRY_VOID(message.text("content", 3));
    VORN_TRY_VOID(message.text("type", 4));
    VORN_TRY_VOID(message.integer("timestamp", 5));
    VORN_TRY_VOID(message.optional_integer("tokensUsed", 6));
    VORN_TRY_VOID(message.optional_text("audioUrl", 7));
    VORN_TRY_VOID(message.optional_text("imageUrl", 8));
    VORN_TRY_VOID(message.optional_text("model", 9));
    out.end_object();
  }
  messages_.finish();
  out.end_array();
  out.end_object();
  return {};
}

// Prepares a fresh writer for each call and uses the default JsonWriter, unlike the list reply,
// which reserves kListReplyReserve.
Result<Json> conversation_reply(SqliteConnection& db, const std::string& id) {
  auto writer = VORN_TRY(ConversationTextWriter::prepare(db));
  JsonWriter out;
  VORN_TRY_VOID(writer.write(out, id));
  return std::move(out).reply();
}

}  // namespace vorn
