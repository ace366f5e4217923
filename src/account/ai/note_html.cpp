/*
 * Escapes text for the note page. keep_note_tags walks the answer one position at a time: it
 * copies an allowed tag in lowercase form without spaces, copies a well-formed character reference
 * unchanged, and sends every other character through escape_char. A rejected tag therefore has its
 * '<' and '>' written as references.
 */
#include "account/ai/note_html.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace vorn {
namespace {

void escape_char(std::string& out, char c) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
  }
}

struct Tag {
  std::size_t length;  // of the tag as written
  std::string text;    // as kept: "<p>", "</li>"
};

// The allowed tag at the start of `s` ("<p>", "</LI >", ...).
std::optional<Tag> allowed_tag(std::string_view s) {
  static constexpr std::array<std::string_view, 3> kNames = {"p", "ul", "li"};
  // Index 0 is the '<' the caller has already seen. "<P >" gives {4, "<p>"}, while "<p class=x>"
  // and "<br>" give none.
  std::size_t i = 1;
  bool closing = i < s.size() && s[i] == '/';
  if (closing) ++i;
  std::string name;
  for (; i < s.size() && std::isalpha(static_cast<unsigned char>(s[i])); ++i)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(s[i])));
  if (std::ranges::find(kNames, name) == kNames.end()) return std::nullopt;
  while (i < s.size() && s[i] == ' ') ++i;
  if (i >= s.size() || s[i] != '>') return std::nullopt;
  return Tag{i + 1, (closing ? "</" : "<") + name + ">"};
}

// The length of the character reference at the start of `s` ("&amp;", "&#233;", "&#x1F600;"), or 0.
std::size_t char_reference(std::string_view s) {
  std::size_t i = 1;
  auto digits = [&](auto is_digit) {
    std::size_t start = i;
    while (i < s.size() && i - start < 32 && is_digit(static_cast<unsigned char>(s[i]))) ++i;
    return i > start;
  };
  bool ok;
  if (i < s.size() && s[i] == '#') {
    ++i;
    if (i < s.size() && (s[i] == 'x' || s[i] == 'X')) {
      ++i;
      ok = digits([](unsigned char c) { return std::isxdigit(c) != 0; });
    } else {
      ok = digits([](unsigned char c) { return std::isdigit(c) != 0; });
    }
  } else {
    // Named references accept any letters and digits, so "&foo;" is kept as well as "&amp;"; "&;"
    // and "&#x;" fail for lack of digits.
    ok = digits([](unsigned char c) { return std::isalnum(c) != 0; });
  }
  return ok && i < s.size() && s[i] == ';' ? i + 1 : 0;
}

}  // namespace

std::string escape_html(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) escape_char(out, c);
  return out;
}

std::string keep_note_tags(std::string_view html) {
  std::string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size();) {
    auto rest = html.substr(i);
    if (rest[0] == '<') {
      if (auto tag = allowed_tag(rest)) {
        out += tag->text;
        i += tag->length;
        continue;
      }
    } else if (rest[0] == '&') {
      if (auto length = char_reference(rest)) {
        out.append(rest.substr(0, length));
        i += length;
        continue;
      }
    }
    escape_char(out, rest[0]);
    ++i;
  }
  return out;
}

}  // namespace vorn
