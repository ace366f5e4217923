// search_notes, filter_notes, get_automatic_notes, get_manual_notes, clear_all_notes, cleanup_old_notes.
#include "core/native_events.h"
#include "stores/note_store.h"
#include "stores/sqlite_transaction.h"
#include "stores/store_commands.h"
#include "stores/wall_clock.h"

namespace vorn {
namespace {

// Wraps the text as "%text%" so it matches anywhere in the title, content or transcript, with the
// single ?1 bound once and used three times. For example "plan" binds "%plan%"; an empty query
// binds "%%", which matches every note because title and content are NOT NULL.
Result<Json> search_notes(LocalStores& stores, App&, const CommandCall& call) {
  // The argument is read before the notes lock is taken, so a malformed call fails without waiting
  // for the store.
  auto query = VORN_TRY(Args(call).get<std::string>("query"));
  auto db = VORN_TRY(stores.notes.lock());
  // The query's own % and _ stay wildcards of LIKE; the text itself is only ever a bound value.
  return query_notes(*db, " WHERE title LIKE ?1 OR content LIKE ?1 OR transcript LIKE ?1 ORDER BY createdAt DESC",
                     {"%" + query + "%"});
}

Result<Json> filter_notes(LocalStores& stores, App&, const CommandCall& call) {
  Args args(call);
  auto note_type = VORN_TRY(args.opt<std::string>("noteType"));
  auto status = VORN_TRY(args.opt<std::string>("status"));
  auto db = VORN_TRY(stores.notes.lock());
  // Each combination picks its own WHERE so the bound list always has as many values as the text
  // has parameters; with only noteType given, one value is bound to "noteType = ?1". With neither,
  // every note is returned, newest first.
  if (note_type && status)
    return query_notes(*db, " WHERE noteType = ?1 AND status = ?2 ORDER BY createdAt DESC", {*note_type, *status});
  if (note_type) return query_notes(*db, " WHERE noteType = ?1 ORDER BY createdAt DESC", {*note_type});
  if (status) return query_notes(*db, " WHERE status = ?1 ORDER BY createdAt DESC", {*status});
  return query_notes(*db, " ORDER BY createdAt DESC", {});
}

Result<Json> get_automatic_notes(LocalStores& stores, App&, const CommandCall&) {
  auto db = VORN_TRY(stores.notes.lock());
  // The type is written into the SQL, so the statement has no parameters and the empty list binds
  // nothing.
  return query_notes(*db, " WHERE noteType = 'automatic' ORDER BY createdAt DESC", {});
}

Result<Json> get_manual_notes(LocalStores& stores, App&, const CommandCall&) {
  auto db = VORN_TRY(stores.notes.lock());
  return query_notes(*db, " WHERE noteType = 'manual' ORDER BY createdAt DESC", {});
}

Result<Json> clear_all_notes(LocalStores& stores, App& app, const CommandCall&) {
  auto db = VORN_TRY(stores.notes.lock());
  // A failed delete returns here, before the event, so pages are told only of a delete that
  // happened.
  VORN_TRY(execute_sql(*db, "DELETE FROM notes"));
  app.events.emit_to_all(native_event::notes_cleared, Json::object());
  return Json(nullptr);
}

Result<Json> cleanup_old_notes(LocalStores& stores, App& app, const CommandCall& call) {
  auto days = VORN_TRY(Args(call).get<std::int64_t>("autoDeleteDays"));
  auto db = VORN_TRY(stores.notes.lock());
  auto cutoff = days_before(VORN_TRY(now_ms(stores.clock)), days);
  // The select and the delete share one transaction, so the ids counted are exactly the rows
  // removed; the event and the reply follow only a successful commit.
  auto transaction = VORN_TRY(SqliteTransaction::begin(*db));
  auto ids = VORN_TRY(select_texts(*db, "SELECT id FROM notes WHERE createdAt < ?1", {cutoff}));
  VORN_TRY(execute_statement(*db, "DELETE FROM notes WHERE createdAt < ?1", {cutoff}));
  VORN_TRY_VOID(transaction.commit());
  auto count = static_cast<std::int64_t>(ids.size());
  app.events.emit_to_all(native_event::notes_cleanup, Json{{"count", count}});
  return Json(count);
}

}  // namespace

void register_note_query_commands(Dispatcher& dispatcher, LocalStores& stores) {
  dispatcher.bind("search_notes", over(stores, search_notes));
  dispatcher.bind("filter_notes", over(stores, filter_notes));
  dispatcher.bind("get_automatic_notes", over(stores, get_automatic_notes));
  dispatcher.bind("get_manual_notes", over(stores, get_manual_notes));
  dispatcher.bind("clear_all_notes", over(stores, clear_all_notes));
  dispatcher.bind("cleanup_old_notes", over(stores, cleanup_old_notes));
}

}  // namespace vorn
