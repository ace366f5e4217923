/*
 * Checks the UTF-8 helpers against hand-built byte strings. Validation must report the index and
 * length of the first fault, and lossy decoding must replace bad parts. Trimming must strip white
 * space only at the ends, while character counts and prefixes work in code points rather than
 * bytes.
 */
#include "core/utf8.h"

#include <gtest/gtest.h>

namespace vorn::utf8 {
namespace {

TEST(Utf8, ValidationNamesTheFaultyIndex) {
  struct Case {
    std::string bytes;
    std::optional<std::string> error;
  };
  for (const auto& c :
       {Case{"abc é € 😀", std::nullopt}, Case{"\xF4\x8F\xBF\xBF", std::nullopt},
        Case{"ab\xff", "invalid utf-8 sequence of 1 bytes from index 2"},
        Case{"a\xE2\x82", "incomplete utf-8 byte sequence from index 1"},
        Case{"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // an encoded surrogate
        Case{"\xC0\xAF", "invalid utf-8 sequence of 1 bytes from index 0"},      // overlong
        Case{"x\xF0\x9F\x98z", "invalid utf-8 sequence of 3 bytes from index 1"},
        // Past a run of eight ASCII bytes and inside the next one.
        Case{"abcdefgh\xC3\xA9ijklmnop\xF5qrstuvwx", "invalid utf-8 sequence of 1 bytes from index 18"}}) {
    EXPECT_EQ(validation_error(c.bytes), c.error) << c.bytes;
    // is_valid must agree with validation_error, true exactly when no error text comes back.
    EXPECT_EQ(is_valid(c.bytes), !c.error) << c.bytes;
  }
}

TEST(Utf8, LossyReplacesEachMaximalInvalidSubpart) {
  EXPECT_EQ(lossy("a\xFF"
                  "b\xE2\x82"
                  "c\xF0\x9F\x98\x80"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\xF0\x9F\x98\x80");
  std::string out;
  // With final false, an incomplete sequence at the end is held back for more input, so the return
  // value 2 covers only the bytes of "ok".
  EXPECT_EQ(append_lossy(out, "ok\xF0\x9F", /*final=*/false), 2u);
  EXPECT_EQ(out, "ok");
}

TEST(Utf8, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" \t\n\v\f\r hello \r\n", "hello"},
      {"\r\n\t \xC2\xA0 a b \xE2\x80\xA8\xE3\x80\x80\r", "a b"},
      {"\xC2\x85\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9Fx\xE3\x80\x80", "x"},
      {"\n\na\n\n b\n", "a\n\n b"},
      {"\xE2\x80\x8Bzero width stays\xE2\x80\x8B", "\xE2\x80\x8Bzero width stays\xE2\x80\x8B"},
      {"caf\xC3\xA9 ", "caf\xC3\xA9"},
      {" \xFF ", "\xFF"},
      // Broken sequences whose bits would spell a space are not white space.
      {"\xE0\xA0x", "\xE0\xA0x"},
      {"x\xC0\xA0", "x\xC0\xA0"},
      {"x\x80\x80\x80\x80 ", "x\x80\x80\x80\x80"},
      {"   ", ""},
      {" \xC2\xA0 ", ""},
  };
  // Inner white space and line breaks are kept, and invalid bytes stay in place even when spaces
  // around them are stripped.
  for (const auto& c : cases) EXPECT_EQ(trim(c.in), c.out) << c.in;
}

TEST(Utf8, CharacterPrefixAndUtf16) {
  // Counting is by code point, so these three characters span nine bytes; asking for more
  // characters than exist returns the whole text.
  EXPECT_EQ(prefix_chars("é€😀x", 3), "é€😀");
  EXPECT_EQ(prefix_chars("ab", 5), "ab");
  EXPECT_EQ(count_chars("é€😀x"), 4u);
  EXPECT_EQ(count_chars(""), 0u);
  EXPECT_EQ(from_utf16(u"é\U0001F600z").value(), "\xC3\xA9\xF0\x9F\x98\x80z");
  EXPECT_FALSE(from_utf16(std::u16string(1, char16_t(0xD83D))));
  EXPECT_FALSE(from_utf16(std::u16string{char16_t(0xDE00), u'a'}));
  std::string out;
  // The four code points take one, two, three and four bytes, so the expected output is ten bytes
  // long.
  for (char32_t cp : {U'A', U'\u00E9', U'\u20AC', U'\U0010FFFF'}) append_code_point(out, cp);
  EXPECT_EQ(out, "A\xC3\xA9\xE2\x82\xAC\xF4\x8F\xBF\xBF");
}

}  // namespace
}  // namespace vorn::utf8
