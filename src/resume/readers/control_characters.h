#pragma once
// PDF text cleaned of control characters. A font without a Unicode map gives its glyph codes as
// text, most of them control characters; none of them may reach a prompt.
#include <string>
#include <string_view>

namespace vorn {

// Removes the C0 and C1 control characters and DEL, keeping tab and line feed. When the removed
// characters outnumber the visible ones left, the text was mostly not text and comes back empty.
// `text` is valid UTF-8.
std::string without_control_characters(std::string_view text);

}  // namespace vorn
