/*
 * Derives a note's title and HTML content from a model reply, trying JSON first and falling back
 * to lines of text.
 */
#include "account/ai/note_text.h"

#include <fmt/format.h>

#include <vector>

#include "account/ai/note_html.h"
#include "core/json.h"
#include "core/utf8.h"

namespace vorn {
namespace {

constexpr std::string_view kUntitled = "Untitled note";

std::string paragraph(std::string_view text) {
  return fmt::format("<p>{}</p>", escape_html(text));
}

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  if (text.empty()) return lines;
  for (std::size_t start = 0;;) {
    auto end = text.find('\n', start);
    auto line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // Only a carriage return that comes before a newline is dropped.
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

NoteText derive_note_text(std::string_view reply) {
  auto trimmed = utf8::trim(reply);
  auto parsed = Json::parse(trimmed, nullptr, /*allow_exceptions=*/false);
  // Any JSON value counts here. A number or an array has no members, so it gets the untitled title
  // and the whole trimmed reply as one escaped paragraph.
  if (!parsed.is_discarded()) {
    auto member = [&](const char* key) -> const Json* {
      if (!parsed.is_object()) return nullptr;
      auto it = parsed.find(key);
      return it != parsed.end() && it->is_string() ? &*it : nullptr;
    };
    const Json* title = member("title");
    const Json* content = member("content");
    return {title ? title->get<std::string>() : std::string(kUntitled),
            content ? keep_note_tags(content->get_ref<const std::string&>()) : paragraph(trimmed)};
  }
  auto lines = split_lines(trimmed);
  if (lines.empty()) return {std::string(kUntitled), paragraph("")};
  std::string rest;
  // Lines after the first are joined with single spaces, so "Sync\nWe agreed\n\nto ship" gives the
  // title "Sync" and "<p>We agreed  to ship</p>", where the empty line adds a second space.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (i > 1) rest += ' ';
    rest += lines[i];
  }
  return {std::string(utf8::trim(lines[0])), paragraph(rest)};
}

}  // namespace vorn
