/*
 * Inserts notes and reads them back from the notes table, always through the kNoteSelect column
 * list. insert_note locks the notes store itself, fills defaults, stamps times from the store
 * clock and announces the new note. query_notes and read_note instead take a connection the caller
 * has already locked.
 */
#include "stores/note_store.h"

#include "core/native_events.h"
#include "stores/uuid_v4.h"
#include "stores/wall_clock.h"

namespace vorn {

Result<Note> insert_note(LocalStores& stores, EventSink& events, const NewNote& input) {
  auto db = VORN_TRY(stores.notes.lock());
  Note note;
  note.id = new_uuid_v4();
  auto now = VORN_TRY(now_ms(stores.clock));
  note.title = input.title;
  note.content = input.content;
  note.tags = input.tags;
  note.note_type = input.note_type.value_or("manual");
  note.status = input.status.value_or("ready");
  note.transcript = input.transcript;
  note.duration = input.duration;
  // A given creation time is kept, but the update time is always this insert's clock reading.
  note.created_at = input.created_at.value_or(now);
  note.updated_at = now;
  VORN_TRY(execute_statement(*db,
                             "INSERT INTO notes (id, title, content, tags, noteType, status, transcript, duration, "
                             "createdAt, updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                             {note.id, note.title, note.content, note.tags, note.note_type, note.status,
                              note.transcript, note.duration, note.created_at, note.updated_at}));
  // Sent only once the insert has succeeded.
  events.emit_to_all(native_event::notes_created, note_json(note));
  return note;
}

Result<Json> query_notes(SqliteConnection& db, std::string_view where_and_order,
                         std::initializer_list<SqlValue> values) {
  // The caller's text is appended straight after the shared column list, so it must begin with a
  // space, as each caller's does.
  std::string sql(kNoteSelect);
  sql += where_and_order;
  auto statement = VORN_TRY(db.prepare(sql));
  VORN_TRY_VOID(statement.bind(values));
  JsonWriter out(kListReplyReserve);
  out.begin_array();
  while (VORN_TRY(statement.step())) VORN_TRY_VOID(write_note_row(out, statement));
  out.end_array();
  statement.finish();
  return std::move(out).reply();
}

Result<Note> read_note(SqliteConnection& db, const std::string& id) {
  auto statement = VORN_TRY(db.prepare(std::string(kNoteSelect) + " WHERE id = ?1"));
  VORN_TRY_VOID(statement.bind({id}));
  if (!VORN_TRY(statement.step())) return fail(kQueryReturnedNoRows);
  return read_note_row(statement);
}

}  // namespace vorn
