/*
 * Pins down, by example, how the transcript text functions treat case, punctuation, Unicode white
 * space and repeated speech. The comparison_form cases show lowering, and show each run of
 * characters that are neither letters nor digits becoming one space, with none left at the edges.
 * The split_sentences cases show that '.', '?' and '!' end a sentence only before white space or
 * the end of the text. The normalize_transcript cases show white space collapsing, and which
 * repeated halves are cut or kept. The text_measure cases check counting in characters rather than
 * bytes, and that bytes which are not valid UTF-8 stay part of a word.
 */
#include "realtime/listening/transcript_normalize.h"

#include <gtest/gtest.h>

#include "realtime/listening/text_measure.h"

namespace vorn {
namespace {

struct TextCase {
  std::string input;
  std::string expected;
};

// Each TextCase is one parameter; the test compares comparison_form of its input with its expected
// text.
class ComparisonForm : public testing::TestWithParam<TextCase> {};

TEST_P(ComparisonForm, LowersAndKeepsOnlyLettersAndDigits) {
  EXPECT_EQ(comparison_form(GetParam().input), GetParam().expected);
}

// Worked cases: "e-mail" gives "e mail" because the hyphen becomes a space, and "?!" gives ""
// because only marks remain and edge spaces are dropped. The full-width question mark after は is
// removed like an ASCII one. U+216B lowers to U+217B, so letter-like numerals are lowered too, and
// "STRAßE" keeps its ß rather than expanding it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComparisonForm,
    testing::Values(TextCase{"Hello, World!", "hello world"}, TextCase{"e-mail", "e mail"}, TextCase{"?!", ""},
                    TextCase{"", ""}, TextCase{"Ça va ?", "ça va"}, TextCase{"Room 101.", "room 101"},
                    // final capital sigma lowers to the final small sigma
                    TextCase{"ΟΔΟΣ ΚΑΛΟΣ.", "οδος καλος"}, TextCase{"Привет,\u00a0МИР!", "привет мир"},
                    TextCase{"東京\u3000は？", "東京 は"},
                    // Arabic-Indic digit (Nd), roman numeral (Nl), superscript two (No)
                    TextCase{"\u0663 apples, \u216B and x\u00b2", "\u0663 apples \u217B and x\u00b2"},
                    TextCase{"STRAßE", "straße"}));

// "3.14" shows that a dot followed by a digit does not close a sentence. "..." stays one sentence,
// " . " yields a trimmed ".", an em space after "." counts as the white space that closes, and
// empty input yields no sentences.
TEST(SplitSentences, ClosesOnlyBeforeWhiteSpaceOrTheEnd) {
  using V = std::vector<std::string_view>;
  EXPECT_EQ(split_sentences("Hi. How are you? Fine"), (V{"Hi.", "How are you?", "Fine"}));
  EXPECT_EQ(split_sentences("3.14 is pi."), (V{"3.14 is pi."}));
  EXPECT_EQ(split_sentences("Wait?! No."), (V{"Wait?!", "No."}));
  EXPECT_EQ(split_sentences("..."), (V{"..."}));
  EXPECT_EQ(split_sentences(" . "), (V{"."}));
  EXPECT_EQ(split_sentences("Oui.\u2003Non !"), (V{"Oui.", "Non !"}));
  EXPECT_EQ(split_sentences(""), V{});
}

// Runs each TextCase through normalize_transcript and compares the result with its expected text.
class NormalizeTranscript : public testing::TestWithParam<TextCase> {};

TEST_P(NormalizeTranscript, CollapsesSpaceAndCutsARepeatedHalf) {
  EXPECT_EQ(normalize_transcript(GetParam().input), GetParam().expected);
}

// The "Comment ÇA va" case shows that halves are matched on their lowered comparison form while
// the first half keeps its own spelling. The last case shows a newline collapsing to one space
// even when nothing is cut.
INSTANTIATE_TEST_SUITE_P(Cases, NormalizeTranscript,
                         testing::Values(TextCase{"  so   we  start ", "so we start"}, TextCase{" \t\n\u3000 ", ""},
                                         TextCase{"Hello there. Hello there.", "Hello there."},
                                         TextCase{"Hello there. hello, there", "Hello there."},
                                         TextCase{"Yes. Yes. Yes.", "Yes. Yes. Yes."},
                                         TextCase{"one two three one two three", "one two three"},
                                         TextCase{"hello world hello world", "hello world hello world"},
                                         // halves that differ keep everything
                                         TextCase{"How are you? How were you?", "How are you? How were you?"},
                                         // said three times: no cut at all
                                         TextCase{"a b c a b c a b c", "a b c a b c a b c"},
                                         // only marks in both halves: an empty key never cuts
                                         TextCase{"... ...", "... ..."},
                                         TextCase{"Comment ça va ?\u00a0Comment ÇA va ?", "Comment ça va ?"},
                                         TextCase{"Как дела у тебя Как дела у тебя", "Как дела у тебя"},
                                         TextCase{"Hi. Hi.\nBye. Bye.", "Hi. Hi. Bye. Bye."}));

// "été" is five bytes but three characters. first_chars returns the whole text when asked for more
// characters than it has. trim and split_words treat no-break space, line separator, ogham space,
// medium mathematical space and U+0085 as white space.
TEST(TextMeasure, CountsCharactersNotBytes) {
  EXPECT_EQ(count_chars("été"), 3u);
  EXPECT_EQ(first_chars("été!", 2), "ét");
  EXPECT_EQ(first_chars("ab", 10), "ab");
  EXPECT_EQ(trim("\u00a0 x y \u2028"), "x y");
  EXPECT_EQ(split_words("\u1680a\u205fb\u0085c").size(), 3u);
  EXPECT_EQ(split_words(" \u200b ").size(), 1u);  // a zero-width space is not white space
}

// Bytes outside valid UTF-8 stay glued to their word in split_words, while comparison_form drops
// them like any other non-letter.
TEST(TextMeasure, MalformedUtf8IsKeptAsWordBytes) {
  std::string text = "ab\xff\xfe cd";
  auto words = split_words(text);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], "ab\xff\xfe");
  EXPECT_EQ(comparison_form(text), "ab cd");
}

}  // namespace
}  // namespace vorn
