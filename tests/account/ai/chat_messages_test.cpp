/*
 * Checks that deserialize_chat_messages accepts a message either as an object or as a [role,
 * content] pair. Serialization writes only role and content. Malformed lists are rejected with
 * exact errors, and usage_tier_for_model matches whole model names.
 */
#include "account/ai/chat_messages.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Wraps the list as the messages argument of a stream_chat call, the name that appears in each
// error.
Result<std::vector<ChatMessage>> read(const char* messages) {
  return deserialize_chat_messages({"stream_chat", Json{{"messages", Json::parse(messages)}}});
}

TEST(ChatMessages, ReadsBothFormsAndWritesObjectsWithOnlyRoleAndContent) {
  // The first element carries an id and a name that must not survive. The second is the pair form
  // with empty content.
  auto messages = read(R"([{"id": 7, "role": "user", "content": "hi", "name": "x"}, ["critic", ""]])");
  ASSERT_TRUE(messages) << messages.error();
  EXPECT_EQ(serialize_chat_messages(*messages).dump(),
            R"([{"content":"hi","role":"user"},{"content":"","role":"critic"}])");
  EXPECT_EQ(serialize_chat_messages(read("[]").value()).dump(), "[]");
}

TEST(ChatMessages, RejectsWhatFitsNeitherForm) {
  const std::string prefix = "invalid args `messages` for command `stream_chat`: ";
  // Role is checked before content, so an empty object reports role. Pairs must have exactly two
  // elements. One bad element fails the whole list, as the last case shows.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {R"({"role": "user"})", "invalid type: map, expected a sequence"},
      {R"("hi")", "invalid type: string \"hi\", expected a sequence"},
      {"null", "invalid type: null, expected a sequence"},
      {"[5]", "invalid type: integer `5`, expected struct ChatMessage"},
      {"[{}]", "missing field `role`"},
      {R"([{"content": "x"}])", "missing field `role`"},
      {R"([{"role": "user"}])", "missing field `content`"},
      {R"([{"role": "user", "content": null}])", "invalid type: null, expected a string"},
      {R"([{"role": 1, "content": "x"}])", "invalid type: integer `1`, expected a string"},
      {R"([["user"]])", "invalid length 1, expected struct ChatMessage with 2 elements"},
      {R"([[]])", "invalid length 0, expected struct ChatMessage with 2 elements"},
      {R"([["user", "a", "b"]])", "invalid length 3, expected fewer elements in array"},
      {R"([["user", 2, "b"]])", "invalid type: integer `2`, expected a string"},
      {R"([{"role": "user", "content": "ok"}, {"role": "user"}])", "missing field `content`"},
  };
  for (const auto& [messages, reason] : cases) {
    auto result = read(messages);
    ASSERT_FALSE(result) << messages;
    EXPECT_EQ(result.error(), prefix + reason) << messages;
  }
}

TEST(ChatMessages, UsageTierComparesTheWholeNameExactly) {
  // Different case, a trailing space or a name cut short all miss the exact match and fall to
  // economy, as does the empty name.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"gpt-5.6", "premium"},
      {"claude-sonnet-5", "premium"},
      {"gpt-5.4-mini", "standard"},
      {"claude-haiku-4-5-20251001", "standard"},
      {"GPT-5.6", "economy"},
      {"gpt-5.6 ", "economy"},
      {"claude-haiku-4-5", "economy"},
      {"gpt-4o-mini", "economy"},
      {"", "economy"},
  };
  for (const auto& [model, tier] : cases) EXPECT_EQ(usage_tier_for_model(model), tier) << model;
}

}  // namespace
}  // namespace vorn
