// get_notes, create_note, update_note, delete_note.
#include "core/native_events.h"
#include "stores/note_store.h"
#include "stores/sqlite_transaction.h"
#include "stores/store_commands.h"
#include "stores/wall_clock.h"

namespace vorn {
namespace {

// Returns all notes, newest created first, by passing the ordering clause to query_notes.
Result<Json> get_notes(LocalStores& stores, App&, const CommandCall&) {
  auto db = VORN_TRY(stores.notes.lock());
  return query_notes(*db, " ORDER BY createdAt DESC", {});
}

// Only title and content are required. Every other field stays empty when absent and is handed to
// insert_note as such; a page may supply its own createdAt.
Result<Json> create_note(LocalStores& stores, App& app, const CommandCall& call) {
  Args args(call);
  NewNote note;
  note.title = VORN_TRY(args.get<std::string>("title"));
  note.content = VORN_TRY(args.get<std::string>("content"));
  note.tags = VORN_TRY(args.opt<std::string>("tags"));
  note.note_type = VORN_TRY(args.opt<std::string>("noteType"));
  note.status = VORN_TRY(args.opt<std::string>("status"));
  note.transcript = VORN_TRY(args.opt<std::string>("transcript"));
  note.duration = VORN_TRY(args.opt<std::int64_t>("duration"));
  note.created_at = VORN_TRY(args.opt<std::int64_t>("createdAt"));
  return note_json(VORN_TRY(insert_note(stores, app.events, note)));
}

// An empty text clears an optional column; any other text is stored; absent leaves it.
Status set_or_clear(SqliteConnection& db, const std::optional<std::string>& value, const std::string& id,
                    std::string_view set_sql, std::string_view clear_sql) {
  // E.g. color absent runs nothing, color "" sets the column to NULL, and color "red" stores
  // "red".
  if (!value) return {};
  if (value->empty()) {
    VORN_TRY(execute_statement(db, clear_sql, {id}));
  } else {
    VORN_TRY(execute_statement(db, set_sql, {*value, id}));
  }
  return {};
}

// Patches one note: each field that is given replaces the stored one, absent fields keep their
// values, and updatedAt always becomes now. noteType cannot be changed here.
Result<Json> update_note(LocalStores& stores, App& app, const CommandCall& call) {
  Args args(call);
  auto id = VORN_TRY(args.get<std::string>("id"));
  auto title = VORN_TRY(args.opt<std::string>("title"));
  auto content = VORN_TRY(args.opt<std::string>("content"));
  auto tags = VORN_TRY(args.opt<std::string>("tags"));
  auto status = VORN_TRY(args.opt<std::string>("status"));
  auto transcript = VORN_TRY(args.opt<std::string>("transcript"));
  auto duration = VORN_TRY(args.opt<std::int64_t>("duration"));
  auto favorite = VORN_TRY(args.opt<bool>("favorite"));
  auto archived = VORN_TRY(args.opt<bool>("archived"));
  auto color = VORN_TRY(args.opt<std::string>("color"));
  auto type_label = VORN_TRY(args.opt<std::string>("typeLabel"));
  auto created_at = VORN_TRY(args.opt<std::int64_t>("createdAt"));

  auto db = VORN_TRY(stores.notes.lock());
  auto now = VORN_TRY(now_ms(stores.clock));
  auto transaction = VORN_TRY(SqliteTransaction::begin(*db));
  // COALESCE keeps the old value when a field is absent, so this statement can never clear a
  // column, and an empty string given here is stored as it is. color and typeLabel are therefore
  // handled by set_or_clear, where an empty text clears them.
  VORN_TRY(
      execute_statement(*db,
                        "UPDATE notes SET title = COALESCE(?1, title), content = COALESCE(?2, content), tags = "
                        "COALESCE(?3, tags), status = COALESCE(?4, status), transcript = COALESCE(?5, transcript), "
                        "duration = COALESCE(?6, duration), favorite = COALESCE(?7, favorite), archived = "
                        "COALESCE(?8, archived), createdAt = COALESCE(?9, createdAt), updatedAt = ?10 WHERE id = ?11",
                        {title, content, tags, status, transcript, duration, favorite, archived, created_at, now, id}));
  VORN_TRY_VOID(set_or_clear(*db, color, id, "UPDATE notes SET color = ?1 WHERE id = ?2",
                             "UPDATE notes SET color = NULL WHERE id = ?1"));
  VORN_TRY_VOID(set_or_clear(*db, type_label, id, "UPDATE notes SET typeLabel = ?1 WHERE id = ?2",
                             "UPDATE notes SET typeLabel = NULL WHERE id = ?1"));
  // The note is read back inside the transaction, and the event goes out only after the commit,
  // carrying the same JSON as the reply.
  auto note = note_json(VORN_TRY(read_note(*db, id)));
  VORN_TRY_VOID(transaction.commit());
  app.events.emit_to_all(native_event::notes_updated, note);
  return note;
}

// Deleting an unknown id still succeeds and still emits the deleted event.
Result<Json> delete_note(LocalStores& stores, App& app, const CommandCall& call) {
  auto id = VORN_TRY(Args(call).get<std::string>("id"));
  auto db = VORN_TRY(stores.notes.lock());
  VORN_TRY(execute_statement(*db, "DELETE FROM notes WHERE id = ?1", {id}));
  app.events.emit_to_all(native_event::notes_deleted, Json{{"id", id}});
  return Json(nullptr);
}

}  // namespace

// Binds the four note commands under the names the pages call.
void register_note_commands(Dispatcher& dispatcher, LocalStores& stores) {
  dispatcher.bind("get_notes", over(stores, get_notes));
  dispatcher.bind("create_note", over(stores, create_note));
  dispatcher.bind("update_note", over(stores, update_note));
  dispatcher.bind("delete_note", over(stores, delete_note));
}

}  // namespace vorn
