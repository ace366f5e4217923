/*
 * Measures UTF-8 text with ICU. next_char and previous_char_start step over one scalar value at a
 * time, and the helpers below build on them, so no slice ends inside a character. Words are the
 * runs between white-space characters, so punctuation stays attached to its word.
 */
#include "realtime/listening/text_measure.h"

#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <memory>

#include "core/owned.h"

namespace vorn {
namespace {

// Decodes the character at byte `i` and advances `i`; malformed bytes decode as U+FFFD.
char32_t next_char(std::string_view text, std::size_t& i) {
  auto length = static_cast<int32_t>(text.size());
  auto pos = static_cast<int32_t>(i);
  UChar32 c = 0;
  // U8_NEXT also advances past a malformed sequence and then yields a negative c, which becomes
  // U+FFFD, so loops over next_char always make progress.
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), pos, length, c);
  i = static_cast<std::size_t>(pos);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

// Byte offset where the character ending at `end` begins.
std::size_t previous_char_start(std::string_view text, std::size_t end) {
  auto pos = static_cast<int32_t>(end);
  UChar32 c = 0;
  // Callers keep end above 0.
  U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), 0, pos, c);
  return static_cast<std::size_t>(pos);
}

char32_t char_before(std::string_view text, std::size_t end) {
  std::size_t start = previous_char_start(text, end);
  return next_char(text, start);
}

}  // namespace

bool is_white_space(char32_t c) {
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

bool is_letter_or_digit(char32_t c) {
  auto u = static_cast<UChar32>(c);
  if (u_hasBinaryProperty(u, UCHAR_ALPHABETIC)) return true;
  auto type = u_charType(u);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::vector<std::string_view> split_words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  std::size_t word_start = std::string_view::npos;
  while (i < text.size()) {
    // at keeps the byte where the character began, because next_char has already moved i past it;
    // for "ab  c" the words are bytes 0..2 and 4..5.
    std::size_t at = i;
    bool space = is_white_space(next_char(text, i));
    if (space && word_start != std::string_view::npos) {
      words.push_back(text.substr(word_start, at - word_start));
      word_start = std::string_view::npos;
    } else if (!space && word_start == std::string_view::npos) {
      word_start = at;
    }
  }
  // The last word has no white space after it, so it is closed here.
  if (word_start != std::string_view::npos) words.push_back(text.substr(word_start));
  return words;
}

std::size_t count_words(std::string_view text) {
  return split_words(text).size();
}

std::string join_with_space(const std::vector<std::string_view>& words) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += ' ';
    out += words[i];
  }
  return out;
}

std::string normalize_whitespace(std::string_view text) {
  return join_with_space(split_words(text));
}

std::string_view trim_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && is_white_space(char_before(text, end))) end = previous_char_start(text, end);
  return text.substr(0, end);
}

std::string_view trim(std::string_view text) {
  std::size_t i = 0;
  std::size_t start = 0;
  while (i < text.size() && is_white_space(next_char(text, i))) start = i;
  return trim_end(text.substr(start));
}

std::string to_lower(std::string_view text) {
  using CaseMap = Owned<UCaseMap, ucasemap_close>;
  // Each thread gets its own ICU case map. If opening it fails, the map is empty and the input is
  // returned unchanged.
  thread_local CaseMap map = [] {
    UErrorCode status = U_ZERO_ERROR;
    return CaseMap(ucasemap_open("", U_FOLD_CASE_DEFAULT, &status));
  }();
  if (text.empty() || !map) return std::string(text);
  // Lower-casing can lengthen the text, so the first try leaves 16 spare bytes. On overflow ICU
  // reports the size it needs, and the second try uses exactly that.
  std::string out(text.size() + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t written = ucasemap_utf8ToLower(map.get(), out.data(), static_cast<int32_t>(out.size()), text.data(),
                                           static_cast<int32_t>(text.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      out.assign(static_cast<std::size_t>(written), '\0');
      continue;
    }
    if (U_FAILURE(status)) return std::string(text);
    out.resize(static_cast<std::size_t>(written));
    return out;
  }
  return std::string(text);
}

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  // Counts scalar values: "é" is two bytes but one character, and a malformed sequence counts as
  // one.
  for (std::size_t i = 0; i < text.size(); ++count) next_char(text, i);
  return count;
}

std::string_view first_chars(std::string_view text, std::size_t n) {
  std::size_t i = 0;
  // With n = 0 the result is an empty view.
  for (std::size_t taken = 0; taken < n && i < text.size(); ++taken) next_char(text, i);
  return text.substr(0, i);
}

}  // namespace vorn
