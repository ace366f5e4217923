// toggle_pin, link_conversation_to_note, cleanup_old_conversations.
#include "core/native_events.h"
#include "stores/conversation_rows.h"
#include "stores/sqlite_transaction.h"
#include "stores/store_commands.h"
#include "stores/store_state.h"
#include "stores/string_array.h"
#include "stores/wall_clock.h"

namespace vorn {
namespace {

// Flips pinned inside SQL, so each call inverts the stored value without reading it first. For an
// unknown id nothing changes, and conversation_reply then fails before any event is emitted.
Result<Json> toggle_pin(LocalStores& stores, App& app, const CommandCall& call) {
  auto id = VORN_TRY(Args(call).get<std::string>("id"));
  auto db = VORN_TRY(stores.conversations.lock());
  VORN_TRY(execute_statement(
      *db, "UPDATE conversations SET pinned = CASE WHEN pinned = 0 THEN 1 ELSE 0 END WHERE id = ?1", {id}));
  auto conversation = VORN_TRY(conversation_reply(*db, id));
  app.events.emit_to_all(native_event::conversations_updated, Json{{"conversationId", id}});
  return conversation;
}

// Separates an unknown id, which fails, from a row whose noteIds is NULL, which gives an empty
// optional.
Result<std::optional<std::string>> stored_note_ids(SqliteConnection& db, const std::string& id) {
  auto statement = VORN_TRY(db.prepare("SELECT noteIds FROM conversations WHERE id = ?1"));
  VORN_TRY_VOID(statement.bind({id}));
  if (!VORN_TRY(statement.step())) return fail(kQueryReturnedNoRows);
  return statement.optional_text(0);
}

Result<Json> link_conversation_to_note(LocalStores& stores, App& app, const CommandCall& call) {
  Args args(call);
  auto id = VORN_TRY(args.get<std::string>("conversationId"));
  auto note_id = VORN_TRY(args.get<std::string>("noteId"));

  auto db = VORN_TRY(stores.conversations.lock());
  auto stored = VORN_TRY(stored_note_ids(*db, id));
  std::vector<std::string> note_ids;
  // A stored text that is not a list of strings counts as no links, for this row only.
  if (stored) note_ids = parse_string_array(*stored).value_or(std::vector<std::string>{});
  // Linking is idempotent, e.g. stored ["a"] with noteId "b" becomes ["a","b"], while noteId "a"
  // leaves ["a"]. Even then, updatedAt is still bumped and the event still fires.
  if (std::ranges::find(note_ids, note_id) == note_ids.end()) note_ids.push_back(note_id);
  auto now = VORN_TRY(now_ms(stores.clock));
  VORN_TRY(execute_statement(*db, "UPDATE conversations SET noteIds = ?1, updatedAt = ?2 WHERE id = ?3",
                             {Json(note_ids).dump(), now, id}));
  auto conversation = VORN_TRY(conversation_reply(*db, id));
  app.events.emit_to_all(native_event::conversations_updated, Json{{"conversationId", id}});
  return conversation;
}

// Removes the unpinned conversations last updated before the cutoff. The ids are selected only to
// count them, and the select runs in the same transaction as the delete, so the count matches the
// rows removed.
Result<Json> cleanup_old_conversations(LocalStores& stores, App& app, const CommandCall& call) {
  auto days = VORN_TRY(Args(call).get<std::int64_t>("olderThanDays"));
  auto db = VORN_TRY(stores.conversations.lock());
  auto cutoff = days_before(VORN_TRY(now_ms(stores.clock)), days);
  auto transaction = VORN_TRY(SqliteTransaction::begin(*db));
  auto ids = VORN_TRY(select_texts(*db, "SELECT id FROM conversations WHERE updatedAt < ?1 AND pinned = 0", {cutoff}));
  VORN_TRY(execute_statement(*db, "DELETE FROM conversations WHERE updatedAt < ?1 AND pinned = 0", {cutoff}));
  VORN_TRY_VOID(transaction.commit());
  auto count = static_cast<std::int64_t>(ids.size());
  // The event fires even when nothing was deleted, with a count of 0.
  app.events.emit_to_all(native_event::conversations_cleanup, Json{{"count", count}});
  return Json(count);
}

}  // namespace

void register_conversation_upkeep_commands(Dispatcher& dispatcher, LocalStores& stores) {
  dispatcher.bind("toggle_pin", over(stores, toggle_pin));
  dispatcher.bind("link_conversation_to_note", over(stores, link_conversation_to_note));
  dispatcher.bind("cleanup_old_conversations", over(stores, cleanup_old_conversations));
}

}  // namespace vorn
