/*
 * Shapes the backend question check: it cuts the transcript window, builds the request body from
 * the two prompts, and reads the decision out of a reply whose content field holds a JSON string.
 */
#include "realtime/listening/question_detection_request.h"

#include <fmt/format.h>

#include "realtime/listening/text_measure.h"

namespace vorn {
namespace {

// An 11-word transcript gets no window, so no backend check is made.
constexpr std::size_t kMinWindowWords = 12;
constexpr std::size_t kMaxWindowChars = 3500;

constexpr std::string_view kSystemPrompt =
    "You analyze a live interview/meeting transcript.\n"
    "Decide whether the latest transcript introduces a new actionable question/task, more context for the same "
    "question, a clarification, or should be ignored.\n"
    "Handle both explicit and implicit asks.\n"
    "Do not return long transcript text as question; always return a clean standalone question when decision is "
    "not ignore.\n"
    "Prefer concise and actionable inferred questions.\n"
    "Return only strict JSON.";

// Doubled braces print literal braces for the schema; the two {} receive the current question and
// the window.
constexpr std::string_view kUserPrompt =
    "Context:\n"
    "- current_question: {}\n"
    "\n"
    "Latest transcript window:\n"
    "{}\n"
    "\n"
    "Return JSON with schema:\n"
    "{{\n"
    "  \"decision\": \"new_question\" | \"same_question_more_context\" | \"clarification\" | \"ignore\",\n"
    "  \"inferredQuestion\": \"string (required unless decision=ignore)\",\n"
    "  \"reason\": \"short string\"\n"
    "}}";

}  // namespace

std::optional<std::string> question_detection_window(std::string_view recent_transcript_text) {
  std::string normalized = normalize_whitespace(recent_transcript_text);
  if (count_words(normalized) < kMinWindowWords) return std::nullopt;
  // The cap is 3500 characters from the start and may end mid-word.
  return std::string(first_chars(normalized, kMaxWindowChars));
}

Json question_detection_body(const std::optional<std::string>& current_question, std::string_view window) {
  Json body = Json::object();
  body["model"] = "gpt-4o-mini";
  body["systemPrompt"] = kSystemPrompt;
  // fmt::runtime is needed because the format text is a runtime string_view; a missing current
  // question prints as "None".
  body["userPrompt"] = fmt::format(fmt::runtime(kUserPrompt), current_question ? *current_question : "None", window);
  return body;
}

std::optional<QuestionCandidate> read_question_decision(const Json& reply) {
  if (!reply.is_object()) return std::nullopt;
  auto content = reply.find("content");
  if (content == reply.end() || !content->is_string()) return std::nullopt;
  // Parsing without exceptions yields a discarded value on bad JSON, which fails the object test
  // below.
  Json inner = Json::parse(content->get_ref<const std::string&>(), nullptr, false);
  if (!inner.is_object()) return std::nullopt;
  auto decision = inner.find("decision");
  if (decision == inner.end() || !decision->is_string()) return std::nullopt;
  const auto& kind = decision->get_ref<const std::string&>();
  if (kind != "new_question" && kind != "clarification" && kind != "same_question_more_context") return std::nullopt;
  auto inferred = inner.find("inferredQuestion");
  std::string question = inferred != inner.end() && inferred->is_string()
                             ? normalize_whitespace(inferred->get_ref<const std::string&>())
                             : "";
  if (question.empty()) return std::nullopt;
  // The second field is false only for new_question and true for clarification and
  // same_question_more_context.
  return QuestionCandidate{std::move(question), kind != "new_question"};
}

}  // namespace vorn
