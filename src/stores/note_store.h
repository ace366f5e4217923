#pragma once
// Writing and listing notes; the note commands and note generation share these.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/events.h"
#include "stores/note.h"
#include "stores/store_state.h"

namespace vorn {

struct NewNote {
  std::string title;
  std::string content;
  std::optional<std::string> tags;
  std::optional<std::string> note_type;  // absent: "manual"
  std::optional<std::string> status;     // absent: "ready"
  std::optional<std::string> transcript;
  std::optional<std::int64_t> duration;
  std::optional<std::int64_t> created_at;  // absent: now
};

// Stores a new note under the notes lock and sends "notes:created" with it to every page.
[[nodiscard]] Result<Note> insert_note(LocalStores& stores, EventSink& events, const NewNote& note);

// Runs `kNoteSelect + where_and_order` with `values` bound and returns the notes as a JSON array
// written straight from the rows; a row that cannot be read fails the whole list.
[[nodiscard]] Result<Json> query_notes(SqliteConnection& db, std::string_view where_and_order,
                                       std::initializer_list<SqlValue> values);

// The note with this id; "Query returned no rows" when there is none.
[[nodiscard]] Result<Note> read_note(SqliteConnection& db, const std::string& id);

}  // namespace vorn
