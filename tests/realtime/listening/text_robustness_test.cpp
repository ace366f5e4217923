// Transcriptions are outside input: mixed scripts, odd white space and malformed UTF-8 must keep every
// text function within its bounds.
#include <gtest/gtest.h>

#include <random>

#include "realtime/listening/question_heuristics.h"
#include "realtime/listening/text_measure.h"
#include "realtime/listening/transcript_normalize.h"

namespace vorn {
namespace {

// Builds one random transcription by joining 0 to 400 pieces drawn uniformly from a fixed set. The
// set mixes words in several scripts, Unicode space and separator characters, sentence marks,
// digits and raw byte pieces.
std::string random_text(std::mt19937& rng) {
  // Static, so the piece table is built once and shared by all 3000 rounds.
  static const std::vector<std::string> pieces = {"why",
                                                  "What",
                                                  "est-ce",
                                                  "pourquoi",
                                                  "is",
                                                  " ",
                                                  "  ",
                                                  "\t",
                                                  "\n",
                                                  "\u00a0",
                                                  "\u3000",
                                                  "\u2028",
                                                  ".",
                                                  "?",
                                                  "!",
                                                  "...",
                                                  "?!",
                                                  "ΟΔΟΣ",
                                                  "İstanbul",
                                                  "東京",
                                                  "ça",
                                                  "-",
                                                  "e-mail",
                                                  "42",
                                                  "\u0663",
                                                  "\xff",
                                                  "\xc3",
                                                  "\xe2\x80",
                                                  "\xf0\x9f\x98\x80",
                                                  "a",
                                                  "B",
                                                  ","};
  // Both bounds are inclusive: pick reaches every index, and length can be 0, which yields an
  // empty text.
  std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
  std::uniform_int_distribution<int> length(0, 400);
  std::string text;
  // Pieces are joined with nothing between them, so words, marks, spaces and raw bytes run
  // together in any order.
  for (int i = length(rng); i > 0; --i) text += pieces[pick(rng)];
  return text;
}

// True when trim would remove something from either end. An empty text has no edge and counts as
// false.
bool has_edge_space(std::string_view text) {
  return !text.empty() && trim(text).size() != text.size();
}

// The fixed seed makes every run draw the same 3000 texts, so an input printed after a failed
// assertion can be replayed.
TEST(TextRobustness, RandomTranscriptionsStayWithinBounds) {
  std::mt19937 rng(20261215);
  for (int round = 0; round < 3000; ++round) {
    std::string text = random_text(rng);
    std::string normalized = normalize_transcript(text);
    // Normalizing must leave no white space at either end, no double ASCII space, and never make
    // the text longer.
    ASSERT_FALSE(has_edge_space(normalized)) << text;
    ASSERT_EQ(normalized.find("  "), std::string::npos) << text;
    ASSERT_LE(normalized.size(), text.size());

    std::string form = comparison_form(text);
    ASSERT_FALSE(has_edge_space(form));
    // Every sentence that split_sentences yields must be non-empty and already trimmed.
    for (auto sentence : split_sentences(text)) ASSERT_FALSE(sentence.empty() || has_edge_space(sentence));

    // A question picked from the text must end with '?', hold at least one word, and fit in 240
    // bytes.
    if (auto question = pick_local_question(text)) {
      ASSERT_TRUE(question->ends_with('?')) << text;
      ASSERT_GE(count_words(*question), 1u);
      ASSERT_LE(question->size(), 240u) << text;
    }
    // A question picked without a mark must stay within 360 characters as count_chars counts them,
    // and contain no '?'.
    if (auto statement = pick_question_without_mark(text)) {
      ASSERT_LE(count_chars(*statement), 360u) << text;
      ASSERT_EQ(statement->find('?'), std::string::npos);
    }
    (void)is_follow_up_question(normalized, text, form);
  }
}

}  // namespace
}  // namespace vorn
