/*
 * Filters text in one pass, dropping C0 controls other than tab and line feed, DEL and two-byte C1
 * sequences, and counts the removed characters against the visible ones kept.
 */
#include "resume/readers/control_characters.h"

#include <cstddef>

namespace vorn {

std::string without_control_characters(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  std::size_t removed = 0, visible = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto byte = static_cast<unsigned char>(text[i]);
    bool c0_or_del = (byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F;
    // U+0080 to U+009F: 0xC2 followed by 0x80 to 0x9F in UTF-8.
    bool c1 = byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    if (c0_or_del || c1) {
      ++removed;
      if (c1) ++i;
      continue;
    }
    bool continuation = (byte & 0xC0) == 0x80;
    // Only lead bytes are counted, so a two-byte letter such as é is one visible character; space,
    // tab and line feed count as none.
    if (!continuation && byte != ' ' && byte != '\t' && byte != '\n') ++visible;
    kept += static_cast<char>(byte);
  }
  // A tie keeps the text: "\x01a" gives "a", while "\x01\x02a" gives an empty string.
  if (removed > visible) return {};
  return kept;
}

}  // namespace vorn
