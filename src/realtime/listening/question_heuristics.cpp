/*
 * Finds questions in transcript text without the backend. Text containing '?' is split at question
 * marks, falling back to pieces that start at an English or French question word. Long text
 * without a mark gives its tail instead. Word-set similarity against the current question decides
 * follow-ups, and small helpers test compound questions, choose the longer of two questions and
 * compare text without ASCII case.
 */
#include "realtime/listening/question_heuristics.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "realtime/listening/text_measure.h"
#include "realtime/listening/transcript_normalize.h"

namespace vorn {
namespace {

constexpr std::array<std::string_view, 28> kQuestionWords = {
    "who",   "what",    "when",     "where",  "why",  "how",  "is",     "are",    "can",     "could",
    "would", "should",  "do",       "does",   "did",  "quel", "quelle", "quels",  "quelles", "qui",
    "quoi",  "comment", "pourquoi", "est-ce", "peux", "puis", "dois",   "faut-il"};

constexpr std::size_t kMinQuestionWords = 3;
constexpr std::size_t kMaxPieceWords = 26;
constexpr std::size_t kMaxPieceBytes = 220;
constexpr std::size_t kMaxJoinedBytes = 240;
constexpr std::size_t kMaxJoinedWords = 38;
constexpr std::size_t kMinStatementBytes = 180;
constexpr std::size_t kMinStatementWords = 28;
constexpr std::size_t kStatementTailWords = 65;
constexpr std::size_t kMaxStatementChars = 360;
constexpr std::size_t kCutStatementChars = 357;
constexpr std::size_t kLongLatestWords = 20;
constexpr std::size_t kCompoundBytes = 70;

bool is_question_word(std::string_view word) {
  // Lower-casing first lets "What" and "Pourquoi" match the list.
  std::string lowered = to_lower(word);
  return std::find(kQuestionWords.begin(), kQuestionWords.end(), lowered) != kQuestionWords.end();
}

// Pieces of `text` between the given separator bytes, trimmed, empty ones dropped.
std::vector<std::string_view> split_trimmed(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    auto piece = trim(text.substr(start, end - start));
    if (!piece.empty()) pieces.push_back(piece);
    start = end + 1;
  }
  return pieces;
}

std::size_t count_of(std::string_view text, char c) {
  return static_cast<std::size_t>(std::ranges::count(text, c));
}

// Jaccard index of the distinct words of the two comparison forms, as a fraction.
struct Similarity {
  std::size_t shared = 0;
  std::size_t all = 0;
  // Cross-multiplying avoids division: shared 5 and all 8 give 500 >= 496, so at_least(62) holds.
  // An all of 0 is always false.
  bool at_least(std::size_t percent) const { return all > 0 && shared * 100 >= percent * all; }
};

Similarity similarity(std::string_view a, std::string_view b) {
  std::string form_a = comparison_form(a);
  std::string form_b = comparison_form(b);
  if (form_a.empty() || form_b.empty()) return {};
  // Identical forms count as 1 of 1 without splitting the words.
  if (form_a == form_b) return {1, 1};
  auto words_a = split_words(form_a);
  auto words_b = split_words(form_b);
  std::unordered_set<std::string_view> set_a(words_a.begin(), words_a.end());
  std::unordered_set<std::string_view> set_b(words_b.begin(), words_b.end());
  std::size_t shared = 0;
  for (const auto& word : set_a) shared += set_b.count(word);
  // The union is |A| + |B| - shared. For {a,b,c} and {b,c,d} that gives 2 shared of 4, which is
  // 50%.
  return {shared, set_a.size() + set_b.size() - shared};
}

}  // namespace

std::vector<std::string> extract_question_candidates(std::string_view text) {
  std::vector<std::string> candidates;
  for (auto piece : split_trimmed(text, ".!?")) {
    auto words = split_words(piece);
    // A candidate starts at the first question word of its piece. "So tell me how would you scale
    // this" gives "how would you scale this".
    auto first = std::find_if(words.begin(), words.end(), is_question_word);
    if (first == words.end()) continue;
    auto available = static_cast<std::size_t>(words.end() - first);
    if (available < kMinQuestionWords) continue;
    // At most 26 words are kept from the question word, and the result is dropped if it exceeds
    // 220 bytes.
    auto last = first + static_cast<std::ptrdiff_t>(std::min(available, kMaxPieceWords));
    std::string candidate = join_with_space({first, last});
    if (candidate.size() <= kMaxPieceBytes) candidates.push_back(std::move(candidate));
  }
  return candidates;
}

std::optional<std::string> pick_local_question(std::string_view text) {
  std::string normalized = normalize_whitespace(text);
  if (count_words(normalized) < kMinQuestionWords) return std::nullopt;

  std::vector<std::string> candidates;
  for (auto piece : split_trimmed(normalized, "?")) {
    std::size_t words = count_words(piece);
    if (words >= kMinQuestionWords && words <= kMaxPieceWords && piece.size() <= kMaxPieceBytes)
      candidates.emplace_back(piece);
  }
  // The question-word fallback runs only when no '?'-split piece has 3 to 26 words within 220
  // bytes.
  if (candidates.empty()) candidates = extract_question_candidates(normalized);

  std::vector<std::string> kept;
  std::unordered_set<std::string> seen;
  for (auto& candidate : candidates) {
    std::string form = comparison_form(candidate);
    // Duplicates are found by comparison form, and the first occurrence wins.
    if (form.empty() || !seen.insert(form).second) continue;
    if (!candidate.ends_with('?')) candidate += '?';
    kept.push_back(std::move(candidate));
  }
  // Pieces made only of marks leave nothing worth promoting.
  if (kept.empty()) return std::nullopt;

  std::vector<std::string_view> views(kept.begin(), kept.end());
  std::string joined = join_with_space(views);
  // All kept questions are returned together if they fit 240 bytes and 38 words. Otherwise the
  // longest single one is returned, and max_element picks the first on a tie.
  if (joined.size() <= kMaxJoinedBytes && count_words(joined) <= kMaxJoinedWords) return joined;
  auto longest = std::ranges::max_element(kept, [](const auto& a, const auto& b) { return a.size() < b.size(); });
  return *longest;
}

std::optional<std::string> pick_question_without_mark(std::string_view text) {
  std::string normalized = normalize_whitespace(text);
  if (normalized.find('?') != std::string::npos) return std::nullopt;
  auto words = split_words(normalized);
  // Requires at least 180 bytes and 28 words, so short remarks without a mark are never treated as
  // questions.
  if (normalized.size() < kMinStatementBytes || words.size() < kMinStatementWords) return std::nullopt;

  // Keeps only the last 65 words.
  auto from = words.size() > kStatementTailWords ? words.end() - kStatementTailWords : words.begin();
  std::string tail = join_with_space({from, words.end()});
  if (count_chars(tail) <= kMaxStatementChars) return tail;
  // Cutting at 357 characters and adding "..." keeps the result within 360 characters.
  return std::string(trim_end(first_chars(tail, kCutStatementChars))) + "...";
}

bool is_follow_up_question(const std::optional<std::string>& current, std::string_view latest_text,
                           std::string_view candidate) {
  if (!current) return false;
  Similarity sim = similarity(*current, candidate);
  // A match of 62% or more is a follow-up. Between 45% and 62% it counts only when the latest text
  // has 20 or more words and no '?'.
  if (sim.at_least(62)) return true;
  bool long_latest = count_words(latest_text) >= kLongLatestWords;
  return long_latest && sim.at_least(45) && latest_text.find('?') == std::string_view::npos;
}

bool is_compound_question(std::string_view text) {
  // Two or more question marks, or 70 bytes or more, make the text compound.
  return count_of(text, '?') >= 2 || text.size() >= kCompoundBytes;
}

std::string merge_question(std::string_view current, std::string_view candidate) {
  // The longer text wins, and on equal length the current one is kept.
  return std::string(candidate.size() > current.size() ? candidate : current);
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  // Only A to Z are folded; every other byte, including UTF-8 letters, must match exactly.
  return a.size() == b.size() && std::ranges::equal(a, b, {}, lower, lower);
}

}  // namespace vorn
