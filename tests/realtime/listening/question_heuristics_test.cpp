/*
 * Covers the local question heuristics. pick_local_question picks text ending in marks,
 * extract_question_candidates cuts text from a question word, and pick_question_without_mark keeps
 * the tail of long unmarked statements. is_follow_up_question compares word sets, and small
 * helpers handle compound questions, merging and ASCII case. The cases probe the limits the
 * helpers build: 26 words per piece, 240 bytes or 36 words once pieces are joined, and tails
 * measured in characters.
 */
#include "realtime/listening/question_heuristics.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace vorn {
namespace {

// "w{from}" to "w{to}" joined by spaces: word sets with a known overlap.
std::string numbered(int from, int to, std::string_view prefix = "w") {
  std::string out;
  for (int i = from; i <= to; ++i) out += fmt::format("{}{}{}", out.empty() ? "" : " ", prefix, i);
  return out;
}

// Joins `times` copies of `word` with single spaces; for example, 28 copies of "abcdefg" give 28 ×
// 7 + 27 = 223 bytes.
std::string repeated(std::string_view word, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += fmt::format("{}{}", i ? " " : "", word);
  return out;
}

struct PickCase {
  std::string name;
  std::string input;
  std::optional<std::string> expected;
};

class PickLocalQuestion : public testing::TestWithParam<PickCase> {};

TEST_P(PickLocalQuestion, PicksTheMarkedQuestion) {
  EXPECT_EQ(pick_local_question(GetParam().input), GetParam().expected);
}

std::vector<PickCase> pick_cases() {
  // "Pourquoi" plus mot2 to mot31 is one 31-word sentence; `pourquoi26` is its first 26 words,
  // which is what the fallback should keep.
  std::string pourquoi = "Pourquoi " + numbered(2, 31, "mot");  // 31 words
  std::string pourquoi26 = "Pourquoi " + numbered(2, 26, "mot");
  // Joined with "? " and a final "?", a and c give 118 + 2 + 119 + 1 = 240 bytes, which are kept.
  // Using b instead gives 241 bytes, so only the longest piece is kept.
  std::string bytes_a = "Why is " + std::string(111, 'a');  // 118 bytes
  std::string bytes_b = "Why is " + std::string(113, 'b');  // 120 bytes
  std::string bytes_c = "Why is " + std::string(112, 'c');  // 119 bytes
  // `twelve` is twelve three-word pieces (36 words, kept joined). `thirteen` is 39 words, so one
  // piece is kept, and of equal lengths the first wins.
  std::string thirteen, twelve;
  for (char c = 'a'; c < 'a' + 13; ++c) {
    thirteen += fmt::format("Is it {}? ", c);
    if (c < 'a' + 12) twelve += fmt::format("Is it {}? ", c);
  }
  // Duplicates are dropped regardless of case, space before a mark is removed, and a trailing
  // statement gains a "?". A 26-word piece passes, while 27 words without a question word fail.
  return {
      {"Single", "Can you tell me about your last project?", "Can you tell me about your last project?"},
      {"TwoPieces", "Why is that? What about you?", "Why is that? What about you?"},
      {"TooFewWords", "Hi. OK?", std::nullopt},
      {"Duplicate", "What is it? what is it?", "What is it?"},
      {"SpacesCollapsed", "  Where   do\tyou live  ?  ", "Where do you live?"},
      {"TextAfterLastMark", "Do you agree? I think we should start now", "Do you agree? I think we should start now?"},
      {"French", "Est-ce que tu peux m'expliquer ça ?", "Est-ce que tu peux m'expliquer ça?"},
      {"Japanese", "あなた は 何 を しました か?", "あなた は 何 を しました か?"},
      {"Piece26Words", numbered(1, 26) + "?", numbered(1, 26) + "?"},
      {"Piece27WordsWithoutQuestionWord", numbered(1, 27) + "?", std::nullopt},
      {"LongSentenceFallsBackToQuestionWord", "Vraiment? " + pourquoi + "?", pourquoi26 + "?"},
      {"FallbackFindsWordInsideSentence", "Ok? Alors " + repeated("x", 30) + " pourquoi pas ça moi?",
       "pourquoi pas ça moi?"},
      {"OnlyMarks", "- - - ? . . . ?", std::nullopt},
      {"Joined240Bytes", bytes_a + "? " + bytes_c + "?", bytes_a + "? " + bytes_c + "?"},
      {"Joined241BytesTakesLongest", bytes_a + "? " + bytes_b + "?", bytes_b + "?"},
      {"Joined36Words", twelve, twelve.substr(0, twelve.size() - 1)},
      {"Joined39WordsTakesFirstOfEqualLength", thirteen, "Is it a?"},
  };
}

INSTANTIATE_TEST_SUITE_P(Cases, PickLocalQuestion, testing::ValuesIn(pick_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(ExtractQuestionCandidates, StartsAtTheFirstBareQuestionWord) {
  using V = std::vector<std::string>;
  // "Why," is not followed by a word, so the later bare "why" starts the candidate, which ends at
  // the end of the text. "what's" is not a bare question word.
  EXPECT_EQ(extract_question_candidates("Why, tell me. So why is that"), (V{"why is that"}));
  EXPECT_EQ(extract_question_candidates("And what's up with you"), V{});
  // Uppercase question words count, and each candidate keeps its own case and stops at the
  // sentence's mark.
  EXPECT_EQ(extract_question_candidates("Tell me why now. POURQUOI PAS MOI! Est-ce que tu viens"),
            (V{"POURQUOI PAS MOI", "Est-ce que tu viens"}));
  // A question word too close to the end of its sentence yields nothing.
  EXPECT_EQ(extract_question_candidates("I know how it. is done"), V{});
  // After "how", 30 more words are cut to 25, making a 26-word candidate.
  EXPECT_EQ(extract_question_candidates("so how " + numbered(1, 30)), (V{"how " + numbered(1, 25)}));
  // A 26-word candidate over 220 bytes yields nothing.
  EXPECT_EQ(extract_question_candidates("how " + repeated("abcdefghi", 25)), V{});
}

TEST(PickQuestionWithoutMark, TakesTheTailOfALongStatement) {
  // The 28-word, 223-byte statement comes back whole, while 27 words give nothing.
  std::string words28 = repeated("abcdefg", 28);  // 223 bytes
  EXPECT_EQ(pick_question_without_mark(words28), words28);
  EXPECT_EQ(pick_question_without_mark(repeated("abcdefg", 27)), std::nullopt);  // 27 words
  // This is 30 words but only 179 bytes after the resize, and it still gives nothing; a trailing
  // "?" also gives nothing.
  std::string bytes179 = repeated("abcde", 29) + " " + std::string(5, 'z');
  bytes179.resize(179);
  EXPECT_EQ(pick_question_without_mark(bytes179), std::nullopt);
  EXPECT_EQ(pick_question_without_mark(words28 + " ok?"), std::nullopt);

  // Three hundred "wNNNNN" words: the result is w00235 through w00285 plus "...", so the last 14
  // words and everything before w00235 are dropped.
  std::string statement;
  for (int i = 0; i < 300; ++i) statement += fmt::format("w{:05d} ", i);
  std::string cut;
  for (int i = 235; i <= 285; ++i) cut += fmt::format("{}w{:05d}", i > 235 ? " " : "", i);
  EXPECT_EQ(pick_question_without_mark(statement), cut + "...");

  // 360 characters are measured in characters, not bytes.
  std::string accents = repeated("ééé", 100);
  EXPECT_EQ(pick_question_without_mark(accents), repeated("ééé", 65));
  std::string long_accents = repeated("éééééé", 100);
  auto result = pick_question_without_mark(long_accents);
  ASSERT_TRUE(result);
  EXPECT_EQ(*result, repeated("éééééé", 51) + "...");
}

TEST(IsFollowUpQuestion, ComparesWordSets) {
  std::string short_latest = "a short latest text";
  std::string long_latest = numbered(1, 20, "t");
  struct Case {
    std::optional<std::string> current;
    std::string latest;
    std::string candidate;
    bool expected;
  };
  // Counts are shared words over the union of both sets. For example, 1 to 40 against 10 to 50
  // shares 31 of 50 words (true), and 11 to 50 shares 30 of 50 (false). 18 of 40 passes only when
  // `latest` has 20 words and no "?"; case and punctuation are ignored.
  std::vector<Case> cases = {
      {numbered(1, 40), short_latest, numbered(10, 50), true},   // 31/50
      {numbered(1, 40), short_latest, numbered(11, 50), false},  // 30/50
      {numbered(1, 29), long_latest, numbered(12, 40), true},    // 18/40 without "?"
      {numbered(1, 29), long_latest + "?", numbered(12, 40), false},
      {numbered(1, 28), long_latest, numbered(12, 40), false},   // 17/40
      {numbered(1, 29), short_latest, numbered(12, 40), false},  // 0.45 needs 20 words
      {"How did you handle the database migration?", short_latest,
       "How did you handle the database migration at scale?", true},  // 7/9
      {std::nullopt, short_latest, "Same words here", false},
      {"?!", short_latest, "?!", false},  // empty comparison forms
      {"WHAT is IT", short_latest, "what, is it?", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_follow_up_question(c.current, c.latest, c.candidate), c.expected)
        << c.current.value_or("none") << " / " << c.candidate;
}

TEST(SmallTests, CompoundMergeAndCase) {
  // A 69-byte single question is not compound, but the same question at 70 bytes is, and two marks
  // make a question compound at any length.
  std::string text69 = std::string(68, 'a') + "?";
  EXPECT_FALSE(is_compound_question(text69));
  EXPECT_TRUE(is_compound_question(text69 + "a"));
  EXPECT_TRUE(is_compound_question("Why? How?"));
  // Merging keeps the longer text when it extends the current one; unrelated texts keep the first.
  // Case folding covers ASCII only, so "ÉTÉ" and "été" differ.
  EXPECT_EQ(merge_question("How did you?", "How did you do it?"), "How did you do it?");
  EXPECT_EQ(merge_question("abc?", "xyz?"), "abc?");
  EXPECT_TRUE(equal_ignoring_ascii_case("What IS it?", "what is IT?"));
  EXPECT_FALSE(equal_ignoring_ascii_case("ÉTÉ", "été"));
}

}  // namespace
}  // namespace vorn
