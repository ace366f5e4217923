/*
 * Tests the UTF-8 helpers: trimming Unicode white space, replacing ill-formed bytes, validating,
 * and converting from UTF-16.
 */
#include "resume/utf8_text.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// Only the ends are trimmed: inner newlines stay, zero-width characters and a lone 0xFF byte are
// kept, and all-space input becomes empty.
TEST(Utf8Text, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {" \t\n\v\f\r hello \r\n", "hello"},
      {"\xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F\xE3\x80"
       "\x80x"
       "\xE3\x80\x80",
       "x"},
      {"\n\na\n\n b\n", "a\n\n b"},
      {"\xE2\x80\x8B"
       "zero width stays\xE2\x80\x8B",
       "\xE2\x80\x8B"
       "zero width stays\xE2\x80\x8B"},
      {"caf\xC3\xA9 ", "caf\xC3\xA9"},
      {" \xFF ", "\xFF"},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_unicode_space(c.in), c.out) << c.in;
}

TEST(Utf8Text, ReplacesIllFormedSequencesAndConvertsUtf16) {
  // The lone byte and the cut-short three-byte sequence each become one replacement sequence,
  // while the complete four-byte one passes through.
  EXPECT_EQ(utf8_lossy("a\xFF"
                       "b\xE2\x82"
                       "c\xF0\x9F\x98\x80"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD"
            "c\xF0\x9F\x98\x80");
  EXPECT_FALSE(is_valid_utf8("\xED\xA0\x80"));  // an encoded surrogate
  EXPECT_FALSE(is_valid_utf8("\xC0\xAF"));      // overlong
  EXPECT_TRUE(is_valid_utf8("\xF4\x8F\xBF\xBF"));
  EXPECT_EQ(utf16_to_utf8(u"é\U0001F600z").value(), "\xC3\xA9\xF0\x9F\x98\x80z");
  // Unpaired surrogate units fail the conversion, whether they come last or are followed by a
  // letter.
  EXPECT_FALSE(utf16_to_utf8(std::u16string(1, char16_t(0xD83D))));
  EXPECT_FALSE(utf16_to_utf8(std::u16string{char16_t(0xDE00), u'a'}));
}

}  // namespace
}  // namespace vorn
