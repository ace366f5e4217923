/*
 * Checks the UTF-8 helpers: validation errors that name a byte offset and a sequence length,
 * trimming at both ends, and cutting a text to a number of characters.
 */
#include "account/utf8.h"

#include <gtest/gtest.h>

namespace vorn::utf8 {
namespace {

TEST(Utf8, ValidationNamesTheFaultyIndex) {
  struct Case {
    std::string bytes;
    std::optional<std::string> error;
  };
  // Indexes in the messages are byte offsets. A sequence cut short by the end of the text is
  // reported as "incomplete". A sequence broken by a wrong byte is reported as "invalid", with the
  // count of bytes taken as one faulty sequence.
  for (const auto& c :
       {Case{"abc é € 😀", std::nullopt}, Case{"ab\xff", "invalid utf-8 sequence of 1 bytes from index 2"},
        Case{"a\xE2\x82", "incomplete utf-8 byte sequence from index 1"},
        Case{"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
        Case{"x\xF0\x9F\x98z", "invalid utf-8 sequence of 3 bytes from index 1"}}) {
    EXPECT_EQ(validation_error(c.bytes), c.error) << c.bytes;
  }
}

TEST(Utf8, TrimAndCharacterPrefix) {
  EXPECT_EQ(trim("\r\n\t \xC2\xA0 a b \xE2\x80\xA8\xE3\x80\x80\r"), "a b");
  EXPECT_EQ(trim(" \xC2\xA0 "), "");
  // The count is in characters, not bytes. A count past the end returns the whole text.
  EXPECT_EQ(prefix_chars("é€😀x", 3), "é€😀");
  EXPECT_EQ(prefix_chars("ab", 5), "ab");
}

}  // namespace
}  // namespace vorn::utf8
