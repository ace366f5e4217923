/*
 * Builds the single instruction text for realtime answers by appending lines to one vector and
 * joining them with newlines at the end. The order is fixed: the preamble, then the mode and style
 * line, vocabulary, length, context description, key topics, CV text and screen text. Last comes
 * either the translation block or the same-language rule followed by the format list. Mode, style,
 * level and length values that match no known text add nothing for their part.
 */
#include "realtime/listening/answer_instructions.h"

#include <fmt/format.h>

#include <string_view>

namespace vorn {
namespace {

// Sent inside the mode line only when response_style is exactly "natural" and the mode is
// interview or general; every other style falls back to kStructuredStyle.
constexpr std::string_view kNaturalStyle =
    "Explain it like you're talking to a friend, not writing an essay. Stick to ONE idea only \u2014 don't try to "
    "cover everything \u2014 but develop that idea with a bit of substance: use 4 to 6 short, simple sentences, one "
    "thought at a time, including one concrete detail or number if relevant. End with one short, confident, punchy "
    "sentence that could stand alone as a quote \u2014 a clear stance, a contrast, or a forward-looking claim, not a "
    "generic recap. No bullet points, no lists, no headers.";

constexpr std::string_view kStructuredStyle =
    "Use a natural spoken structure: one short opening sentence, then concise first-person bullet points with "
    "concrete examples, then one short closing sentence.";

constexpr std::string_view kSimpleVocabulary =
    "Vocabulary: use only the simplest, most common English words (roughly CEFR A2 level) \u2014 words a beginner "
    "already knows. No advanced, technical, academic, or business vocabulary, no idioms, no phrasal verbs, no rare "
    "synonyms. If you're unsure whether a word is simple enough, pick a simpler one. For example, say 'use' not "
    "'utilize', 'help' not 'facilitate', 'make better' not 'optimize', 'use more' not 'leverage', 'show' not "
    "'demonstrate', 'because' not 'due to the fact that'. Sentence structure must also stay simple: short, direct "
    "sentences, one idea each (subject-verb-object), no subordinate clauses, no passive voice. Use 'but' and 'so', "
    "never formal connectors like 'however', 'nevertheless', 'consequently', or 'furthermore'.";

constexpr std::string_view kShortLength =
    "Length: keep it very brief \u2014 1 to 2 sentences total, just the core answer, no elaboration or examples "
    "unless the question explicitly asks for detail.";

constexpr std::string_view kLongLength =
    "Length: give a fuller, more developed answer than usual \u2014 add relevant detail, a brief example, or a short "
    "explanation of the 'why' behind the answer, while still staying spoken-style and on-topic.";

// An empty string counts as absent, so an empty description, CV text, screen text or language adds
// no line.
bool given(const std::optional<std::string>& field) {
  return field && !field->empty();
}

// Joins with ", " so that {"pricing", "roadmap"} becomes "pricing, roadmap"; an empty list gives
// "".
std::string joined_keywords(const std::vector<std::string>& keywords) {
  std::string out;
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    if (i > 0) out += ", ";
    out += keywords[i];
  }
  return out;
}

// The match is exact and case-sensitive, so "Simple", an absent level or any other text adds no
// vocabulary line.
void add_vocabulary(std::vector<std::string>& items, const std::optional<std::string>& level) {
  if (!level) return;
  if (*level == "simple") items.emplace_back(kSimpleVocabulary);
  if (*level == "intermediate")
    items.emplace_back("Vocabulary: use natural, everyday professional vocabulary (roughly CEFR B2 level).");
  if (*level == "advanced")
    items.emplace_back(
        "Vocabulary: use precise, sophisticated vocabulary (roughly CEFR C1 level) where it fits naturally, while "
        "staying concise and spoken-style.");
}

// The language text is inserted as given in several lines, with no check against known languages;
// "French" yields "Translate the question to French." and so on.
void add_translation(std::vector<std::string>& items, const std::string& language) {
  items.push_back(fmt::format("Translation mode is enabled with target language: {}.", language));
  items.emplace_back("Return exactly four sections using these markers and no other section labels:");
  items.emplace_back("[ORIGINAL_QUESTION]");
  items.emplace_back("Write the other speaker's question in the conversation's original language.");
  items.emplace_back("[ORIGINAL_ANSWER]");
  items.emplace_back("Write the user's answer in the conversation's original language.");
  items.emplace_back("[TRANSLATED_QUESTION]");
  items.push_back(fmt::format("Translate the question to {}.", language));
  items.emplace_back("[TRANSLATED_ANSWER]");
  items.push_back(fmt::format("Translate the answer to {}.", language));
  items.push_back(fmt::format(
      "If the original conversation is already in {}, still fill both translated sections in {}.", language, language));
}

// Called only on the same-language path and only for interview or general mode; the natural branch
// splits the kNaturalStyle rules into bullet lines.
void add_format(std::vector<std::string>& items, bool natural) {
  items.emplace_back("Format requirements:");
  if (natural) {
    items.emplace_back("- Explain it like you're talking to a friend, not writing an essay.");
    items.emplace_back("- Cover ONE idea only \u2014 don't try to fit multiple points in the same answer.");
    items.emplace_back(
        "- Develop that one idea with substance: 4 to 6 short, simple sentences, one thought at a time, including "
        "one concrete detail or number if relevant.");
    items.emplace_back(
        "- End with one short, confident, punchy sentence that could stand alone as a quote \u2014 a clear stance, a "
        "contrast, or a forward-looking claim, not a generic recap.");
    items.emplace_back("- No bullet points, no numbered list, no headers.");
  } else {
    items.emplace_back("- Start with exactly one short opening sentence I can say naturally.");
    items.emplace_back("- Then provide concise first-person bullet points I can speak immediately.");
    items.emplace_back("- End with exactly one short closing sentence.");
    items.emplace_back("- Keep the overall answer brief and spoken-style.");
  }
}

}  // namespace

std::string build_answer_instructions(const std::optional<ListenContext>& context,
                                      const std::optional<std::string>& cv_text) {
  std::vector<std::string> items = {
      "You are a real-time copilot for the USER in a live conversation.",
      "Your job is to generate the USER's answer to the other speaker's question.",
      "Do not act as the interviewer/host/manager.",
      "Keep answers concise and directly usable when spoken aloud.",
  };

  // With no context or no mode the mode is "general", so even a nullopt context gets the general
  // line, the structured style and the structured format list. An empty mode string matches
  // nothing, which drops both the mode line and the format list.
  std::string mode = context && context->mode ? *context->mode : "general";
  // Comparing the optional with a string literal is false when the style is absent, so absence
  // means structured.
  bool natural = context && context->response_style == "natural";
  std::string_view style = natural ? kNaturalStyle : kStructuredStyle;
  if (mode == "interview") items.push_back(fmt::format("Mode: interview. {}", style));
  if (mode == "general") items.push_back(fmt::format("Mode: general/free. {}", style));
  if (mode == "meeting") items.emplace_back("Mode: meeting. Prefer concise action-oriented bullets.");

  if (context) {
    add_vocabulary(items, context->vocabulary_level);
    // Only "short" and "long" add a length line; any other value keeps the default length.
    if (context->response_length == "short") items.emplace_back(kShortLength);
    if (context->response_length == "long") items.emplace_back(kLongLength);
    if (given(context->description)) items.push_back(fmt::format("Context: {}", *context->description));
    // A present but empty keyword list adds no line, unlike an empty text field, which given()
    // filters separately.
    if (context->keywords && !context->keywords->empty())
      items.push_back(fmt::format("Key topics: {}", joined_keywords(*context->keywords)));
  }
  // The CV line does not depend on the context, so it is added even when the context is nullopt.
  if (given(cv_text))
    items.push_back(fmt::format(
        "The USER's resume/background (use this to answer questions about their experience, e.g. \"tell me about "
        "yourself\"):\n{}",
        *cv_text));
  if (context && given(context->screen_context))
    items.push_back(fmt::format("What's currently visible on the user's screen: {}", *context->screen_context));

  // A language of "auto" or empty takes the else branch. Example: language "German" in interview
  // mode gives the mode line and then the translation block, with no "Format requirements" list.
  if (context && given(context->language) && *context->language != "auto") {
    add_translation(items, *context->language);
  } else {
    items.emplace_back(
        "Always answer in the same language the other speaker just used, regardless of the language of the "
        "Context/Key topics above.");
    if (mode == "interview" || mode == "general") add_format(items, natural);
  }

  // Lines are separated by single newlines, with no trailing newline.
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += '\n';
    out += items[i];
  }
  return out;
}

}  // namespace vorn
