#pragma once
// A note made from a listening session's transcript: title and summary from the backend, stored as
// an automatic note.
#include <string>
#include <string_view>

#include "core/app.h"
#include "core/command.h"

namespace vorn {

struct NoteText {
  std::string title;
  std::string content;  // HTML of paragraphs and lists only
};

// Title and content from the model's reply: its JSON "title" and "content", else its first line and
// the rest as one paragraph.
NoteText derive_note_text(std::string_view reply);

// The new note, or null when the trimmed transcript has fewer than 40 characters.
[[nodiscard]] Result<Json> generate_note_from_transcript(App& app, const CommandCall& call);

}  // namespace vorn
