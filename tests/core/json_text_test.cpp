/*
 * Checks that JsonWriter's text equals Json::dump byte for byte. It covers every ASCII character,
 * escapes at every position of a text scanned in blocks, nested containers and the int64 extremes.
 * Only replies made by the writer count as written JSON; reply_text falls back to dump for any
 * other value.
 */
#include "core/json_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace vorn {
namespace {

// reply() is called on an rvalue, so the writer is moved in and consumed.
std::string written(JsonWriter out) {
  return reply_text(std::move(out).reply());
}

TEST(JsonWriter, WritesEveryAsciiCharacterAsDumpDoes) {
  for (int c = 0; c < 0x80; ++c) {
    // Wrapping the character in letters covers control characters, the quote, the backslash and
    // 0x7f, each between other text.
    std::string text{'a', static_cast<char>(c), 'b'};
    JsonWriter out;
    out.string(text);
    EXPECT_EQ(written(std::move(out)), Json(text).dump()) << "character " << c;
  }
}

// Long texts are scanned eight bytes at a time: a character to escape must be found wherever it
// falls in a block, and in the short tail after the last whole block.
TEST(JsonWriter, FindsEveryEscapeAtEveryPlaceInALongText) {
  for (int c = 0; c < 0x80; ++c)
    for (std::size_t at = 0; at < 19; ++at) {
      // A non-ASCII character in the second block, unless the one to escape goes in its place.
      std::string text = at == 8 || at == 9 ? "abcdefghrsijklmnopq" : "abcdefgh\xc3\xa9ijklmnopq";
      text[at] = static_cast<char>(c);
      JsonWriter out;
      out.string(text);
      EXPECT_EQ(written(std::move(out)), Json(text).dump()) << "character " << c << " at " << at;
    }
}

TEST(JsonWriter, WritesNestedValuesAsDumpDoes) {
  const std::string awkward = "\"quoted\" \\ é 日本 😀 \u2028\x7f";
  Json value = Json::array();
  value.push_back({{"text", awkward},
                   {"max", std::numeric_limits<std::int64_t>::max()},
                   {"min", std::numeric_limits<std::int64_t>::min()},
                   {"zero", 0},
                   {"yes", true},
                   {"no", false},
                   {"none", nullptr},
                   {"empty", Json::array()},
                   {"nested", Json::array({Json::object(), Json::object({{"k\n", "v"}})})}});
  // A second, empty object checks the separators between array elements.
  value.push_back(Json::object());

  JsonWriter out;
  out.begin_array();
  out.begin_object();
  out.key("text");
  out.string(awkward);
  out.key("max");
  out.integer(std::numeric_limits<std::int64_t>::max());
  out.key("min");
  out.integer(std::numeric_limits<std::int64_t>::min());
  out.key("zero");
  out.integer(0);
  out.key("yes");
  out.boolean(true);
  out.key("no");
  out.boolean(false);
  out.key("none");
  out.null();
  out.key("empty");
  out.begin_array();
  out.end_array();
  out.key("nested");
  out.begin_array();
  out.begin_object();
  out.end_object();
  out.begin_object();
  out.key("k\n");
  out.string("v");
  out.end_object();
  out.end_array();
  out.end_object();
  out.begin_object();
  out.end_object();
  out.end_array();
  EXPECT_EQ(written(std::move(out)), value.dump());
}

TEST(JsonWriter, OnlyWrittenRepliesPassAsText) {
  JsonWriter out;
  out.null();
  auto reply = std::move(out).reply();
  EXPECT_TRUE(is_written_json(reply));
  EXPECT_EQ(reply_text(reply), "null");
  // A string that reads "null", binary bytes and an empty array are none of them written JSON,
  // whatever their text.
  for (const auto& value : {Json("null"), Json::binary({'n', 'u', 'l', 'l'}), Json::array()}) {
    EXPECT_FALSE(is_written_json(value));
    EXPECT_EQ(reply_text(value), value.dump());
  }
}

}  // namespace
}  // namespace vorn
