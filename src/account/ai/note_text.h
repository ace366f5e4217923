#pragma once
// The title and content of a note made from a model's reply.
#include <string>
#include <string_view>

namespace vorn {

struct NoteText {
  std::string title;
  std::string content;  // HTML of paragraphs and lists only
};

// Its JSON "title" and "content" when the reply parses, else its first line and the rest as one
// paragraph; the content's markup is limited to paragraphs and lists and all other text escaped.
NoteText derive_note_text(std::string_view reply);

}  // namespace vorn
