/*
 * Turns a notes.db row into JSON in two ways. read_note_row fills a Note that note_json then moves
 * into a JSON object, while write_note_row streams the same row straight into a JsonWriter. All of
 * them share one fixed order of fourteen columns and keys, the order of kNoteSelect, and write
 * absent optional values as null. A change to the columns has to be made in every one of them.
 */
#include "stores/note.h"

#include "stores/row_json.h"

namespace vorn {
namespace {

// Keeps each optional key present in the output, as null when the value is empty.
template <class T>
Json or_null(std::optional<T>&& value) {
  return value ? Json(std::move(*value)) : Json(nullptr);
}

}  // namespace

Json note_json(Note note) {
  Json out = Json::object();
  out.get_ref<Json::object_t&>().reserve(14);
  out["id"] = std::move(note.id);
  out["title"] = std::move(note.title);
  out["content"] = std::move(note.content);
  out["tags"] = or_null(std::move(note.tags));
  out["noteType"] = std::move(note.note_type);
  out["status"] = std::move(note.status);
  out["transcript"] = or_null(std::move(note.transcript));
  out["duration"] = or_null(std::move(note.duration));
  out["createdAt"] = note.created_at;
  out["updatedAt"] = note.updated_at;
  out["favorite"] = note.favorite;
  out["archived"] = note.archived;
  out["color"] = or_null(std::move(note.color));
  out["typeLabel"] = or_null(std::move(note.type_label));
  return out;
}

// Column indices follow kNoteSelect; a query that selects other columns, or the same ones in
// another order, would fill the wrong fields or fail.
Result<Note> read_note_row(const SqliteStatement& row) {
  Note note;
  note.id = VORN_TRY(row.text(0));
  note.title = VORN_TRY(row.text(1));
  note.content = VORN_TRY(row.text(2));
  note.tags = VORN_TRY(row.optional_text(3));
  note.note_type = VORN_TRY(row.text(4));
  note.status = VORN_TRY(row.text(5));
  note.transcript = VORN_TRY(row.optional_text(6));
  note.duration = VORN_TRY(row.optional_integer(7));
  note.created_at = VORN_TRY(row.integer(8));
  note.updated_at = VORN_TRY(row.integer(9));
  // favorite and archived are stored as integers, and any nonzero value reads as true.
  note.favorite = VORN_TRY(row.integer(10)) != 0;
  note.archived = VORN_TRY(row.integer(11)) != 0;
  note.color = VORN_TRY(row.optional_text(12));
  note.type_label = VORN_TRY(row.optional_text(13));
  return note;
}

// Writes the current row as one object and does not advance the statement; the caller does the
// stepping.
Status write_note_row(JsonWriter& out, const SqliteStatement& row) {
  RowWriter columns(out, row);
  out.begin_object();
  VORN_TRY_VOID(columns.text("id", 0));
  VORN_TRY_VOID(columns.text("title", 1));
  VORN_TRY_VOID(columns.text("content", 2));
  VORN_TRY_VOID(columns.optional_text("tags", 3));
  VORN_TRY_VOID(columns.text("noteType", 4));
  VORN_TRY_VOID(columns.text("status", 5));
  VORN_TRY_VOID(columns.optional_text("transcript", 6));
  VORN_TRY_VOID(columns.optional_integer("duration", 7));
  VORN_TRY_VOID(columns.integer("createdAt", 8));
  VORN_TRY_VOID(columns.integer("updatedAt", 9));
  VORN_TRY_VOID(columns.flag("favorite", 10));
  VORN_TRY_VOID(columns.flag("archived", 11));
  VORN_TRY_VOID(columns.optional_text("color", 12));
  VORN_TRY_VOID(columns.optional_text("typeLabel", 13));
  out.end_object();
  return {};
}

}  // namespace vorn
