#pragma once
// How closely a text gives the words of a reference text: how many of its words it has (recall),
// in the same order (the longest common subsequence of words over the reference's length), and
// how many of its own words are in the reference (precision: a word given more often than the
// reference gives it counts only as often). Directional marks are not part of a word: pdftotext
// wraps right-to-left lines in them.
#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::test {

// U+200E, U+200F, U+202A to U+202E and U+2066 to U+2069, as UTF-8.
inline bool directional_mark_at(std::string_view text, std::size_t i) {
  if (i + 2 >= text.size() || text[i] != '\xE2') return false;
  auto b1 = static_cast<unsigned char>(text[i + 1]), b2 = static_cast<unsigned char>(text[i + 2]);
  return (b1 == 0x80 && (b2 == 0x8E || b2 == 0x8F || (b2 >= 0xAA && b2 <= 0xAE))) ||
         (b1 == 0x81 && b2 >= 0xA6 && b2 <= 0xA9);
}

inline std::vector<std::string> words_of(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (directional_mark_at(text, i)) {
      i += 2;
      continue;
    }
    char c = text[i];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\f' || c == '\r' || c == '\v') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

struct WordMatch {
  double recall = 0;
  double order = 0;
  double precision = 0;
};

inline std::size_t common_subsequence(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<std::size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
  for (const auto& word : a) {
    for (std::size_t j = 0; j < b.size(); ++j) next[j + 1] = word == b[j] ? row[j] + 1 : std::max(row[j + 1], next[j]);
    std::swap(row, next);
  }
  return row.back();
}

inline WordMatch match_words(std::string_view text, std::string_view reference) {
  auto ours = words_of(text), theirs = words_of(reference);
  if (theirs.empty() || ours.empty()) return {};
  std::map<std::string, long> counts;
  for (const auto& w : theirs) ++counts[w];
  std::size_t shared = 0;
  for (const auto& w : ours)
    if (auto it = counts.find(w); it != counts.end() && it->second-- > 0) ++shared;
  double n = static_cast<double>(theirs.size());
  return {shared / n, common_subsequence(ours, theirs) / n, shared / static_cast<double>(ours.size())};
}

}  // namespace vorn::test
