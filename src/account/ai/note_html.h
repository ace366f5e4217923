#pragma once
// The HTML of a note made from a model's answer. The answer reads a meeting transcript that anyone
// in the meeting could steer, and the note is shown in a page that holds the session token, so the
// only markup kept is the paragraphs and lists that notes are asked for.
#include <string>
#include <string_view>

namespace vorn {

// Text with &, <, >, " and ' written as character references.
std::string escape_html(std::string_view text);
// Keeps the tags <p>, <ul> and <li> and their closing tags (without attributes, any letter case),
// and well-formed character references; escapes everything else.
std::string keep_note_tags(std::string_view html);

}  // namespace vorn
