/*
 * Checks the exact text that build_answer_instructions produces from an optional ListenContext and
 * optional resume text. Expected texts are built from shared fragments joined by lines, so each
 * test states which items appear and in what order. The order is the opening block, a mode item,
 * then optional vocabulary, length, context, topics, resume and screen items. Normally the
 * same-language rule and, for some modes, a format block follow; in translation mode a section
 * layout takes the place of both.
 */
#include "realtime/listening/answer_instructions.h"

#include <gtest/gtest.h>

#include "realtime/listening/text_measure.h"

namespace vorn {
namespace {

// Joins items with single newlines and adds no trailing newline. Items may hold newlines of their
// own, so the newline counts below follow the lines, not the items.
std::string lines(std::initializer_list<std::string_view> items) {
  std::string out;
  for (auto item : items) {
    if (!out.empty()) out += '\n';
    out += item;
  }
  return out;
}

// Four-line block that opens every expected text in these tests.
const std::string kOpening = lines({
    "You are a real-time copilot for the USER in a live conversation.",
    "Your job is to generate the USER's answer to the other speaker's question.",
    "Do not act as the interviewer/host/manager.",
    "Keep answers concise and directly usable when spoken aloud.",
});
const std::string kStructured =
    "Use a natural spoken structure: one short opening sentence, then concise first-person bullet points with "
    "concrete examples, then one short closing sentence.";
const std::string kNatural =
    "Explain it like you're talking to a friend, not writing an essay. Stick to ONE idea only — don't try to cover "
    "everything — but develop that idea with a bit of substance: use 4 to 6 short, simple sentences, one thought at "
    "a time, including one concrete detail or number if relevant. End with one short, confident, punchy sentence "
    "that could stand alone as a quote — a clear stance, a contrast, or a forward-looking claim, not a generic "
    "recap. No bullet points, no lists, no headers.";
const std::string kSameLanguage =
    "Always answer in the same language the other speaker just used, regardless of the language of the Context/Key "
    "topics above.";
const std::string kStructuredFormat = lines({
    "Format requirements:",
    "- Start with exactly one short opening sentence I can say naturally.",
    "- Then provide concise first-person bullet points I can speak immediately.",
    "- End with exactly one short closing sentence.",
    "- Keep the overall answer brief and spoken-style.",
});
const std::string kNaturalFormat = lines({
    "Format requirements:",
    "- Explain it like you're talking to a friend, not writing an essay.",
    "- Cover ONE idea only — don't try to fit multiple points in the same answer.",
    "- Develop that one idea with substance: 4 to 6 short, simple sentences, one thought at a time, including one "
    "concrete detail or number if relevant.",
    "- End with one short, confident, punchy sentence that could stand alone as a quote — a clear stance, a "
    "contrast, or a forward-looking claim, not a generic recap.",
    "- No bullet points, no numbered list, no headers.",
});

ListenContext mode(std::string m) {
  ListenContext c;
  c.mode = std::move(m);
  return c;
}

// count_chars counts characters, not bytes. kNatural holds three em dashes of three UTF-8 bytes
// each, so its 487 bytes make 481 characters.
TEST(AnswerInstructions, StyleTextsHaveTheirLengths) {
  EXPECT_EQ(count_chars(kStructured), 156u);
  EXPECT_EQ(count_chars(kNatural), 481u);
  EXPECT_EQ(kNatural.size(), 487u);
}

// With no context the mode falls back to general/free with the structured style. The opening's
// four lines, the mode line, the language rule and five format lines make eleven lines, hence ten
// newlines.
TEST(AnswerInstructions, NoContextGivesElevenItems) {
  std::string text = build_answer_instructions(std::nullopt, std::nullopt);
  EXPECT_EQ(text, lines({kOpening, "Mode: general/free. " + kStructured, kSameLanguage, kStructuredFormat}));
  EXPECT_EQ(std::ranges::count(text, '\n'), 10);
  // An empty context and an empty resume string give the same text as absent ones, so empty resume
  // text adds no item.
  EXPECT_EQ(build_answer_instructions(ListenContext{}, std::string()), text);
}

// The meeting mode item has its own text in place of a style text, and no format block follows the
// same-language rule.
TEST(AnswerInstructions, MeetingPutsTheCvBetweenTopicsAndScreen) {
  ListenContext c = mode("meeting");
  c.description = "Weekly sync\nwith the platform team";
  c.keywords = std::vector<std::string>{"a", "", "c"};
  c.screen_context = "A Gantt chart";
  c.vocabulary_level = "intermediate";
  c.response_length = "short";
  // Items keep their embedded newlines, and keywords are joined with a comma and a space even when
  // one is empty. The resume gets a fixed introduction and sits between topics and screen;
  // intermediate maps to the B2 vocabulary item and short to the brief length item.
  EXPECT_EQ(build_answer_instructions(c, "User's CV/resume:\nTen years of Go."),
            lines({kOpening, "Mode: meeting. Prefer concise action-oriented bullets.",
                   "Vocabulary: use natural, everyday professional vocabulary (roughly CEFR B2 level).",
                   "Length: keep it very brief — 1 to 2 sentences total, just the core answer, no elaboration or "
                   "examples unless the question explicitly asks for detail.",
                   "Context: Weekly sync\nwith the platform team", "Key topics: a, , c",
                   "The USER's resume/background (use this to answer questions about their experience, e.g. \"tell me "
                   "about yourself\"):\nUser's CV/resume:\nTen years of Go.",
                   "What's currently visible on the user's screen: A Gantt chart", kSameLanguage}));
}

// The natural style swaps in both the natural mode text and the natural format block. A language
// of auto adds no translation block.
TEST(AnswerInstructions, NaturalInterviewUsesTheNaturalTexts) {
  ListenContext c = mode("interview");
  c.response_style = "natural";
  c.vocabulary_level = "advanced";
  c.response_length = "long";
  c.language = "auto";
  EXPECT_EQ(build_answer_instructions(c, std::nullopt),
            lines({kOpening, "Mode: interview. " + kNatural,
                   "Vocabulary: use precise, sophisticated vocabulary (roughly CEFR C1 level) where it fits "
                   "naturally, while staying concise and spoken-style.",
                   "Length: give a fuller, more developed answer than usual — add relevant detail, a brief example, "
                   "or a short explanation of the 'why' behind the answer, while still staying spoken-style and "
                   "on-topic.",
                   kSameLanguage, kNaturalFormat}));
  // Style, vocabulary and length match only in exact lowercase. The capitalised values fall back
  // to the structured style and drop the vocabulary and length items.
  c.response_style = "Natural";
  c.vocabulary_level = "Advanced";
  c.response_length = "LONG";
  EXPECT_EQ(build_answer_instructions(c, std::nullopt),
            lines({kOpening, "Mode: interview. " + kStructured, kSameLanguage, kStructuredFormat}));
}

// A language other than empty or auto switches to translation mode, where the four-section layout
// naming the language replaces the same-language rule and the format block. Empty description,
// keywords and screen context add no items.
TEST(AnswerInstructions, TranslationModeEndsTheText) {
  ListenContext c = mode("interview");
  c.language = "fr";
  c.description = "";
  c.keywords = std::vector<std::string>{};
  c.screen_context = "";
  EXPECT_EQ(
      build_answer_instructions(c, std::string()),
      lines({kOpening, "Mode: interview. " + kStructured, "Translation mode is enabled with target language: fr.",
             "Return exactly four sections using these markers and no other section labels:", "[ORIGINAL_QUESTION]",
             "Write the other speaker's question in the conversation's original language.", "[ORIGINAL_ANSWER]",
             "Write the user's answer in the conversation's original language.", "[TRANSLATED_QUESTION]",
             "Translate the question to fr.", "[TRANSLATED_ANSWER]", "Translate the answer to fr.",
             "If the original conversation is already in fr, still fill both translated sections in fr."}));
}

// A mode outside general, interview and meeting gets no mode item and no format block.
TEST(AnswerInstructions, OtherModesHaveNoModeItemNorFormat) {
  ListenContext sales = mode("sales");
  sales.vocabulary_level = "simple";
  std::string text = build_answer_instructions(sales, std::nullopt);
  EXPECT_TRUE(text.starts_with(kOpening + "\nVocabulary: use only the simplest, most common English words (roughly "
                                          "CEFR A2 level) — words a beginner already knows."));
  EXPECT_TRUE(text.ends_with("'nevertheless', 'consequently', or 'furthermore'.\n" + kSameLanguage));
  // Five newlines mean the text holds only the opening's four lines, the single vocabulary line
  // and the language rule.
  EXPECT_EQ(std::ranges::count(text, '\n'), 5);
  // Empty and auto both count as no language, so neither adds a translation block, and mode
  // general gives the same text as no mode.
  for (auto empty_language : {std::string(""), std::string("auto")}) {
    ListenContext c = mode("general");
    c.language = empty_language;
    EXPECT_EQ(build_answer_instructions(c, std::nullopt),
              lines({kOpening, "Mode: general/free. " + kStructured, kSameLanguage, kStructuredFormat}));
  }
}

}  // namespace
}  // namespace vorn
