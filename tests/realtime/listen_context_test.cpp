/*
 * Tests reading a ListenContext from JSON in both object form and eight-element positional array
 * form, the exact error text for rejected input, and how reply_budget_for maps the response length
 * to a token budget.
 */
#include "realtime/listen_context.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ListenContextJson, ReadsBothFormsAndWritesDeclaredOrder) {
  // The unknown key other is ignored, and a JSON null reads the same as a missing field.
  auto from_object = read_json<ListenContext>(
      Json::parse(R"({"mode":"interview","language":"","keywords":["a","b"],"responseLength":null,"other":5})"));
  ASSERT_TRUE(from_object) << from_object.error();
  EXPECT_EQ(from_object->mode, "interview");
  EXPECT_EQ(from_object->language, "");  // present and empty is not absent
  EXPECT_EQ(from_object->keywords, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(from_object->response_length);
  // Written output has every field in declaration order, with absent ones as null, whatever order
  // the input keys came in.
  EXPECT_EQ(to_json(*from_object).dump(),
            R"({"description":null,"language":"","mode":"interview","keywords":["a","b"],"responseStyle":null,)"
            R"("vocabularyLevel":null,"responseLength":null,"screenContext":null})");

  // Array positions follow declaration order: description, language, mode, keywords,
  // responseStyle, vocabularyLevel, responseLength, screenContext. Here the empty keywords array
  // and the empty screen context are present values, not absent ones.
  auto from_array = read_json<ListenContext>(Json::parse(R"(["d","fr",null,[],null,"simple","long",""])"));
  ASSERT_TRUE(from_array) << from_array.error();
  EXPECT_EQ(from_array->description, "d");
  EXPECT_EQ(from_array->language, "fr");
  EXPECT_FALSE(from_array->mode);
  EXPECT_EQ(from_array->keywords, std::vector<std::string>{});
  EXPECT_EQ(from_array->vocabulary_level, "simple");
  EXPECT_EQ(from_array->response_length, "long");
  EXPECT_EQ(from_array->screen_context, "");
}

TEST(ListenContextJson, RejectsWithTheReadersMessage) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Seven elements is too short and nine is too long, and each gives its own message, so the array
  // form must have exactly eight elements.
  for (const auto& c : std::vector<Case>{
           {R"("interview")", "invalid type: string \"interview\", expected struct ListenContext"},
           {"5", "invalid type: integer `5`, expected struct ListenContext"},
           {"[null,null,null,null,null,null,null]", "invalid length 7, expected struct ListenContext with 8 elements"},
           {"[null,null,null,null,null,null,null,null,null]", "invalid length 9, expected fewer elements in array"},
           {R"({"mode":3})", "invalid type: integer `3`, expected a string"},
           {R"({"keywords":"a"})", "invalid type: string \"a\", expected a sequence"},
           {R"({"keywords":["a",1]})", "invalid type: integer `1`, expected a string"},
       }) {
    auto read = read_json<ListenContext>(Json::parse(c.json));
    ASSERT_FALSE(read) << c.json;
    EXPECT_EQ(read.error(), c.message) << c.json;
  }
}

TEST(ListenContextBudget, AnswerLengthPicksTheReplyBudget) {
  struct Case {
    std::optional<std::string> length;
    std::uint32_t budget;
  };
  // An absent context gives the same default of 320 as a context whose length is unset.
  EXPECT_EQ(reply_budget_for(std::nullopt), 320u);
  // Only the exact lowercase strings long and short change the budget, to 600 and 160. Any other
  // value, including a different case, a trailing space or no value, gives 320.
  for (auto [length, budget] : {Case{"long", 600}, Case{"short", 160}, Case{"medium", 320}, Case{"Long", 320},
                                Case{"short ", 320}, Case{std::nullopt, 320}}) {
    ListenContext context;
    context.response_length = length;
    EXPECT_EQ(reply_budget_for(context), budget) << length.value_or("none");
  }
}

}  // namespace
}  // namespace vorn
