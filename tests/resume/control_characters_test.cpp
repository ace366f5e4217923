#include "resume/readers/control_characters.h"

#include <gtest/gtest.h>

#include "lib/temp_folder.h"
#include "resume/extracted_document.h"
#include "resume/fixture_files.h"
#include "resume/pdf_child_reader.h"
#include "resume/pdf_writer.h"
#include "stores/wall_clock.h"

namespace vorn {
namespace {

TEST(WithoutControlCharacters, RemovesC0C1AndDelButKeepsTabLineFeedAndOtherText) {
  struct Case {
    std::string text, kept;
  } cases[] = {
      {"Senior\x02"
       "engineer\r\n",
       "Seniorengineer\n"},
      {"a\tb\nc", "a\tb\nc"},
      {std::string("null\0byte", 9), "nullbyte"},
      {"form\ffeed\vtab\x1b[0m\x7f", "formfeedtab[0m"},
      {"next\xC2\x85line \xC2\x80\xC2\x9F"
       "C1",
       "nextline C1"},
      {"caf\xC3\xA9 \xC2\xA0\xC2\xA9 \xE2\x82\xAC \xE5\xAD\xA6\xE4\xBD\x8D",
       "caf\xC3\xA9 \xC2\xA0\xC2\xA9 \xE2\x82\xAC \xE5\xAD\xA6\xE4\xBD\x8D"},
      // Mostly glyph codes: nothing is left.
      {"\x05\x06\x07\x02\x08 \x03 ab\x01\x01", ""},
      {"\x01\x02 abc", " abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(without_control_characters(c.text), c.kept) << testing::PrintToString(c.text);
}

TEST(WithoutControlCharacters, NoneLeavesThePdfReader) {
  TempFolder dir;
  SystemWallClock clock;
  PdfChildReader reader(VORN_PDF_READER);
  auto import = [&](const std::string& bytes) {
    auto path = dir.path() / "cv.pdf";
    test::write_file(path, bytes);
    return extract_document_text(reader, clock, path.string());
  };
  // A line in the unmapped font among readable text: "Hi", U+0002, "the", U+0085, "re", U+007F; the
  // engine breaks the word after U+0085 (next line).
  auto mixed = import(test::unmapped_font_pdf("Senior engineer", {"004800690002007400680065008500720065007F"}));
  ASSERT_TRUE(mixed) << mixed.error();
  EXPECT_EQ(mixed->content, "Senior engineer\nHithe re");
  // A body font without a Unicode map: its glyph numbers are mostly control characters.
  auto unreadable =
      import(test::unmapped_font_pdf("Page 1", {"0005000600070002000800030004000E000F0010", "0011001200130014"}));
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error(), kNoTextInDocument);
}

}  // namespace
}  // namespace vorn
