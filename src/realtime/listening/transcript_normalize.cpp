/*
 * Collapses white space in a transcription. If the text's sentences, or failing that its words,
 * form two halves with the same comparison_form, it keeps only the first half. The first half is
 * returned as spoken; only the test uses the reduced form.
 */
#include "realtime/listening/transcript_normalize.h"

#include <unicode/utf8.h>

#include "realtime/listening/text_measure.h"

namespace vorn {
namespace {

bool is_sentence_end(char c) {
  return c == '.' || c == '!' || c == '?';
}

char32_t char_at(std::string_view text, std::size_t i) {
  auto pos = static_cast<int32_t>(i);
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), pos, static_cast<int32_t>(text.size()), c);
  return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

std::string half_key(const std::vector<std::string_view>& parts, std::size_t from, std::size_t count) {
  std::string key;
  for (std::size_t i = from; i < from + count; ++i) {
    if (i > from) key += ' ';
    key += comparison_form(parts[i]);
  }
  return key;
}

std::vector<std::string_view> slice(const std::vector<std::string_view>& parts, std::size_t from, std::size_t count) {
  return {parts.begin() + static_cast<std::ptrdiff_t>(from), parts.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

}  // namespace

std::string comparison_form(std::string_view text) {
  // Example: "Don't go!" becomes "don t go".
  std::string lowered = to_lower(text);
  std::string spaced;
  spaced.reserve(lowered.size());
  std::size_t i = 0;
  while (i < lowered.size()) {
    std::size_t start = i;
    // U8_FWD_1 steps over one whole character, so a multi-byte letter is copied in one piece. A
    // malformed sequence decodes as U+FFFD, which is not a letter, and becomes a space.
    U8_FWD_1(reinterpret_cast<const uint8_t*>(lowered.data()), i, lowered.size());
    if (is_letter_or_digit(char_at(lowered, start)))
      spaced.append(lowered, start, i - start);
    else
      spaced += ' ';
  }
  return normalize_whitespace(spaced);
}

std::vector<std::string_view> split_sentences(std::string_view text) {
  std::vector<std::string_view> sentences;
  auto close = [&](std::size_t from, std::size_t to) {
    auto sentence = trim(text.substr(from, to - from));
    if (!sentence.empty()) sentences.push_back(sentence);
  };
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Testing single bytes works because '.', '!' and '?' are ASCII and never occur inside a
    // multi-byte UTF-8 character.
    if (!is_sentence_end(text[i])) continue;
    std::size_t next = i + 1;
    // "3.5 or 4?" stays one sentence, because the '.' is followed by a digit.
    if (next == text.size() || is_white_space(char_at(text, next))) {
      close(start, next);
      start = next;
    }
  }
  close(start, text.size());
  return sentences;
}

std::string normalize_transcript(std::string_view text) {
  std::string joined = normalize_whitespace(text);
  if (joined.empty()) return joined;

  auto sentences = split_sentences(joined);
  std::size_t n = sentences.size();
  // Example: "Hello. How are you? Hello. How are you?" has four sentences, both halves have the
  // key "hello how are you", so the first two sentences are kept.
  if (n >= 2 && n % 2 == 0) {
    std::string first = half_key(sentences, 0, n / 2);
    // A half with no letters or digits gives an empty key and never counts as a repeat.
    if (!first.empty() && first == half_key(sentences, n / 2, n / 2))
      return join_with_space(slice(sentences, 0, n / 2));
  }

  auto words = split_words(joined);
  std::size_t m = words.size();
  // Needs at least three words per half, so "yes yes" stays as it is, while "what is it what is
  // it" becomes "what is it".
  if (m >= 6 && m % 2 == 0) {
    std::string first = comparison_form(join_with_space(slice(words, 0, m / 2)));
    if (!first.empty() && first == comparison_form(join_with_space(slice(words, m / 2, m / 2))))
      return join_with_space(slice(words, 0, m / 2));
  }
  return joined;
}

}  // namespace vorn
