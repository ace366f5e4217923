/*
 * Pins how backend question detection builds its request and reads the reply. The body has exactly
 * three keys, with the user prompt holding the current question (or "None") and the transcript
 * window. The window needs at least twelve words and keeps 3500 characters. read_question_decision
 * accepts only one exact reply shape.
 */
#include "realtime/listening/question_detection_request.h"

#include <gtest/gtest.h>

#include "realtime/listening/text_measure.h"

namespace vorn {
namespace {

TEST(QuestionDetectionBody, HoldsTheModelAndBothPrompts) {
  Json body = question_detection_body(std::nullopt, "so tell me what you did there");
  ASSERT_EQ(body.size(), 3u);
  // The model must be the first key, ahead of systemPrompt and userPrompt.
  EXPECT_EQ(body.begin().key(), "model");
  EXPECT_EQ(body["model"], "gpt-4o-mini");
  // Only the system prompt's length and first line are pinned, not its full text.
  EXPECT_EQ(body["systemPrompt"].get<std::string>().size(), 437u);
  EXPECT_EQ(body["systemPrompt"].get<std::string>().substr(0, 49),
            "You analyze a live interview/meeting transcript.\n");
  EXPECT_EQ(body["userPrompt"],
            "Context:\n"
            "- current_question: None\n"
            "\n"
            "Latest transcript window:\n"
            "so tell me what you did there\n"
            "\n"
            "Return JSON with schema:\n"
            "{\n"
            "  \"decision\": \"new_question\" | \"same_question_more_context\" | \"clarification\" | \"ignore\",\n"
            "  \"inferredQuestion\": \"string (required unless decision=ignore)\",\n"
            "  \"reason\": \"short string\"\n"
            "}");
  EXPECT_EQ(body.dump(), Json::parse(body.dump()).dump());  // keys already in ascending order
  // A current question containing "{0}" is inserted as is, not expanded as a format field.
  std::string with_braces = question_detection_body("What is {0}?", "w")["userPrompt"];
  EXPECT_NE(with_braces.find("- current_question: What is {0}?\n"), std::string::npos);
}

TEST(QuestionDetectionWindow, NeedsTwelveWordsAndKeeps3500Characters) {
  // Eleven words give nullopt. Twelve words with outer spaces and a newline come back trimmed and
  // joined by single spaces.
  EXPECT_EQ(question_detection_window("one two three four five six seven eight nine ten eleven"), std::nullopt);
  EXPECT_EQ(question_detection_window(" one two three four five six\n seven eight nine ten eleven twelve "),
            "one two three four five six seven eight nine ten eleven twelve");
  // 2000 copies of "été " are 8000 characters but more bytes, since "é" takes two bytes in UTF-8.
  // The 3500 limit is checked with count_chars, so it counts characters, not bytes.
  std::string long_text;
  for (int i = 0; i < 2000; ++i) long_text += "été ";
  auto window = question_detection_window(long_text);
  ASSERT_TRUE(window);
  EXPECT_EQ(count_chars(*window), 3500u);
  EXPECT_TRUE(window->starts_with("été été"));
}

// An empty `question` means the reply must be rejected; `follow_up` matters only when it is set.
struct DecisionCase {
  std::string name;
  Json reply;
  std::optional<std::string> question;
  bool follow_up;
};

class ReadQuestionDecision : public testing::TestWithParam<DecisionCase> {};

TEST_P(ReadQuestionDecision, ReadsOnlyTheExpectedShape) {
  auto candidate = read_question_decision(GetParam().reply);
  ASSERT_EQ(candidate.has_value(), GetParam().question.has_value());
  if (!candidate) return;
  EXPECT_EQ(candidate->text, *GetParam().question);
  EXPECT_EQ(candidate->follow_up, GetParam().follow_up);
}

// Puts the model's text, as a plain string, under "content", the way the backend returns it.
Json content(std::string text) {
  return Json{{"content", std::move(text)}};
}

// new_question gives follow_up false; clarification and same_question_more_context give true, with
// inner spaces collapsed. A blank or non-string question, ignore, a decision that differs only by
// case, prose before the JSON, non-string content, missing content and a non-object all give
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadQuestionDecision,
    testing::Values(
        DecisionCase{"New", content(R"({"decision":"new_question","inferredQuestion":"Why Rust?","reason":"x"})"),
                     "Why Rust?", false},
        DecisionCase{"Clarification", content(R"({"decision":"clarification","inferredQuestion":"  What   else? "})"),
                     "What else?", true},
        DecisionCase{"MoreContext", content(R"({"decision":"same_question_more_context","inferredQuestion":"And?"})"),
                     "And?", true},
        DecisionCase{"ClarificationEmpty", content(R"({"decision":"clarification","inferredQuestion":" "})"),
                     std::nullopt, false},
        DecisionCase{"QuestionNotText", content(R"({"decision":"new_question","inferredQuestion":5})"), std::nullopt,
                     false},
        DecisionCase{"Ignore", content(R"({"decision":"ignore","inferredQuestion":"Why?"})"), std::nullopt, false},
        DecisionCase{"OtherDecision", content(R"({"decision":"New_Question","inferredQuestion":"Why?"})"), std::nullopt,
                     false},
        DecisionCase{"DecisionNotText", content(R"({"decision":1,"inferredQuestion":"Why?"})"), std::nullopt, false},
        DecisionCase{"Wrapped", content("Sure: {\"decision\":\"new_question\",\"inferredQuestion\":\"Why?\"}"),
                     std::nullopt, false},
        DecisionCase{"ContentNotText", Json{{"content", {{"decision", "new_question"}}}}, std::nullopt, false},
        DecisionCase{"NoContent", Json{{"decision", "new_question"}}, std::nullopt, false},
        DecisionCase{"NotObject", Json::array({1}), std::nullopt, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorn
