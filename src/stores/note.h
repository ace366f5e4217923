#pragma once
// A note of notes.db and its JSON form (fourteen keys in column order, absent values as null).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/json_text.h"
#include "stores/sqlite_statement.h"

namespace vorn {

struct Note {
  std::string id;
  std::string title;
  std::string content;
  std::optional<std::string> tags;
  std::string note_type;
  std::string status;
  std::optional<std::string> transcript;
  std::optional<std::int64_t> duration;
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;
  bool favorite = false;
  bool archived = false;
  std::optional<std::string> color;
  std::optional<std::string> type_label;
};

// Every query that returns notes selects these columns, in the order of the record.
inline constexpr std::string_view kNoteSelect =
    "SELECT id, title, content, tags, noteType, status, transcript, duration, createdAt, updatedAt, favorite, "
    "archived, color, typeLabel FROM notes";

// Takes the note by value so that a note read for one reply gives its texts to the JSON.
Json note_json(Note note);
// Reads the current row of a query that selected the columns of kNoteSelect.
[[nodiscard]] Result<Note> read_note_row(const SqliteStatement& row);
// Writes that row as note_json would write it, straight from the row, with the same checks.
[[nodiscard]] Status write_note_row(JsonWriter& out, const SqliteStatement& row);

}  // namespace vorn
