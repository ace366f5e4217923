// get_conversations, get_conversation, create_conversation, add_message, rename_conversation,
// delete_conversation.
#include "core/native_events.h"
#include "stores/conversation_rows.h"
#include "stores/sqlite_transaction.h"
#include "stores/store_commands.h"
#include "stores/store_state.h"
#include "stores/uuid_v4.h"
#include "stores/wall_clock.h"

namespace vorn {
namespace {

// The most conversations apply_cap leaves after a create.
constexpr std::int64_t kConversationCap = 100;

// Lists the conversations, pinned first and then the most recently updated first, optionally
// filtered by conversationType. Ids are selected first, and each one is then written straight from
// its rows by one ConversationTextWriter, whose statements are prepared only once for the whole
// list.
Result<Json> get_conversations(LocalStores& stores, App&, const CommandCall& call) {
  auto type = VORN_TRY(Args(call).opt<std::string>("conversationType"));
  auto db = VORN_TRY(stores.conversations.lock());
  auto ids = type
                 ? VORN_TRY(select_texts(*db,
                                         "SELECT id FROM conversations WHERE type = ?1 ORDER BY pinned DESC, "
                                         "updatedAt DESC",
                                         {*type}))
                 : VORN_TRY(select_texts(*db, "SELECT id FROM conversations ORDER BY pinned DESC, updatedAt DESC", {}));
  auto writer = VORN_TRY(ConversationTextWriter::prepare(*db));
  JsonWriter out(kListReplyReserve);
  out.begin_array();
  // A failure on any single conversation fails the whole list reply.
  for (const auto& id : ids) VORN_TRY_VOID(writer.write(out, id));
  out.end_array();
  return std::move(out).reply();
}

// An unknown id fails with the no-rows error from conversation_reply.
Result<Json> get_conversation(LocalStores& stores, App&, const CommandCall& call) {
  auto id = VORN_TRY(Args(call).get<std::string>("id"));
  auto db = VORN_TRY(stores.conversations.lock());
  return conversation_reply(*db, id);
}

// The caller supplies the message id; this function does not check that conversation_id names an
// existing conversation.
Result<std::int64_t> insert_message(SqliteConnection& db, const std::string& id, const std::string& conversation_id,
                                    const NewConversationMessage& m) {
  return execute_statement(
      db,
      "INSERT INTO conversation_messages (id, conversationId, role, content, type, timestamp, "
      "tokensUsed, audioUrl, imageUrl, model) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
      {id, conversation_id, m.role, m.content, m.type, m.timestamp, m.tokens_used, m.audio_url, m.image_url, m.model});
}

Result<std::int64_t> count_conversations(SqliteConnection& db) {
  auto statement = VORN_TRY(db.prepare("SELECT COUNT(*) FROM conversations"));
  if (!VORN_TRY(statement.step())) return fail(kQueryReturnedNoRows);
  return statement.integer(0);
}

// Keeps at most 100 conversations by deleting the oldest unpinned ones, never the one just created.
Status apply_cap(SqliteConnection& db, const std::string& new_id) {
  auto count = VORN_TRY(count_conversations(db));
  // E.g. 103 rows after an insert gives count - cap = 3, so the three least recently updated
  // unpinned conversations other than new_id are deleted.
  if (count <= kConversationCap) return {};
  // ?1 is bound to the number of rows to drop and ?2 to the new id. When fewer unpinned rows
  // qualify, fewer are deleted and the table stays above the cap.
  VORN_TRY(execute_statement(db,
                             "DELETE FROM conversations WHERE id IN (SELECT id FROM conversations WHERE pinned = 0 "
                             "AND id <> ?2 ORDER BY updatedAt ASC LIMIT ?1)",
                             {count - kConversationCap, new_id}));
  return {};
}

Result<Json> create_conversation(LocalStores& stores, App& app, const CommandCall& call) {
  Args args(call);
  auto title = VORN_TRY(args.get<std::string>("title"));
  auto type = VORN_TRY(args.get<std::string>("conversationType"));
  auto initial = VORN_TRY(args.opt<NewConversationMessage>("initialMessage"));

  auto db = VORN_TRY(stores.conversations.lock());
  auto id = new_uuid_v4();
  auto now = VORN_TRY(now_ms(stores.clock));
  // The insert, the first message, the token total, the cap and the read-back all run in one
  // transaction, which is committed only after every step succeeded.
  auto transaction = VORN_TRY(SqliteTransaction::begin(*db));
  VORN_TRY(execute_statement(*db,
                             "INSERT INTO conversations (id, title, type, createdAt, updatedAt, totalTokens, noteIds, "
                             "tags, pinned) VALUES (?1, ?2, ?3, ?4, ?5, 0, NULL, NULL, 0)",
                             {id, title, type, now, now}));
  if (initial) {
    VORN_TRY(insert_message(*db, new_uuid_v4(), id, *initial));
    // totalTokens is inserted as 0 and takes the initial message's tokens only when that message
    // carries a count.
    if (initial->tokens_used)
      VORN_TRY(execute_statement(*db, "UPDATE conversations SET totalTokens = ?1 WHERE id = ?2",
                                 {*initial->tokens_used, id}));
  }
  VORN_TRY_VOID(apply_cap(*db, id));
  // The reply is loaded before commit, so it shows the rows that the commit writes.
  auto conversation = conversation_json(VORN_TRY(load_conversation(*db, id)));
  VORN_TRY_VOID(transaction.commit());
  // The event goes out only after the commit and carries the same JSON as the reply.
  app.events.emit_to_all(native_event::conversations_created, conversation);
  return conversation;
}

// Adds one message. The conversation's updatedAt becomes now, and its totalTokens grows by
// tokensUsed, or by 0 when the message has none. For an unknown conversationId the UPDATE matches
// no row.
Result<Json> add_message(LocalStores& stores, App& app, const CommandCall& call) {
  Args args(call);
  ConversationMessage message;
  message.conversation_id = VORN_TRY(args.get<std::string>("conversationId"));
  message.fields = VORN_TRY(args.get<NewConversationMessage>("message"));

  auto db = VORN_TRY(stores.conversations.lock());
  message.id = new_uuid_v4();
  auto transaction = VORN_TRY(SqliteTransaction::begin(*db));
  VORN_TRY(insert_message(*db, message.id, message.conversation_id, message.fields));
  auto now = VORN_TRY(now_ms(stores.clock));
  VORN_TRY(execute_statement(*db,
                             "UPDATE conversations SET updatedAt = ?1, totalTokens = totalTokens + ?2 WHERE id = ?3",
                             {now, message.fields.tokens_used.value_or(0), message.conversation_id}));
  VORN_TRY_VOID(transaction.commit());
  app.events.emit_to_all(native_event::conversations_updated, Json{{"conversationId", message.conversation_id}});
  // The reply is built from the in-memory message, not read back from the database.
  return conversation_message_json(message);
}

// Runs without a transaction: for an unknown id the update changes nothing, and conversation_reply
// then fails, so no event is emitted.
Result<Json> rename_conversation(LocalStores& stores, App& app, const CommandCall& call) {
  Args args(call);
  auto id = VORN_TRY(args.get<std::string>("id"));
  auto title = VORN_TRY(args.get<std::string>("newTitle"));

  auto db = VORN_TRY(stores.conversations.lock());
  auto now = VORN_TRY(now_ms(stores.clock));
  VORN_TRY(
      execute_statement(*db, "UPDATE conversations SET title = ?1, updatedAt = ?2 WHERE id = ?3", {title, now, id}));
  auto conversation = VORN_TRY(conversation_reply(*db, id));
  app.events.emit_to_all(native_event::conversations_updated, Json{{"conversationId", id}});
  return conversation;
}

// Deleting an unknown id still succeeds and still emits the deleted event.
Result<Json> delete_conversation(LocalStores& stores, App& app, const CommandCall& call) {
  auto id = VORN_TRY(Args(call).get<std::string>("id"));
  auto db = VORN_TRY(stores.conversations.lock());
  VORN_TRY(execute_statement(*db, "DELETE FROM conversations WHERE id = ?1", {id}));
  app.events.emit_to_all(native_event::conversations_deleted, Json{{"id", id}});
  return Json(nullptr);
}

}  // namespace

// Binds the six conversation commands under the names the pages call.
void register_conversation_commands(Dispatcher& dispatcher, LocalStores& stores) {
  dispatcher.bind("get_conversations", over(stores, get_conversations));
  dispatcher.bind("get_conversation", over(stores, get_conversation));
  dispatcher.bind("create_conversation", over(stores, create_conversation));
  dispatcher.bind("add_message", over(stores, add_message));
  dispatcher.bind("rename_conversation", over(stores, rename_conversation));
  dispatcher.bind("delete_conversation", over(stores, delete_conversation));
}

}  // namespace vorn
