/*
 * Tests extract_docx_text, which takes the bytes of a DOCX archive and returns the text of
 * word/document.xml or an error string. Most cases wrap a body fragment in a fixed document head
 * and tail, zip it with write_docx and compare the text. The failing cases compare exact error
 * messages from the ZIP, UTF-8 and XML layers. Two limits are checked, nesting depth and
 * decompressed size, and one test reads a file made by the external pandoc tool.
 */
#include "resume/readers/docx_text.h"

#include <gtest/gtest.h>

#include "lib/temp_folder.h"
#include "resume/fixture_files.h"
#include "resume/zip_writer.h"

namespace vorn {
namespace {

using test::bytes_of;

// The head declares the w prefix, which the line-feed rule depends on.
constexpr const char* kHead =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)";
constexpr const char* kTail = "</w:body></w:document>";

Result<std::string> text_of_body(const std::string& body) {
  std::string zip = test::write_docx(kHead + body + kTail);
  return extract_docx_text(bytes_of(zip));
}

TEST(DocxText, FollowsTheParagraphTabBreakAndReferenceRules) {
  // Line feeds come only from a w:p end tag. In the empty-paragraph case, <w:p/> adds nothing
  // while each of the other two adds one, giving "\n\n". Paragraphs under the x prefix add none,
  // so their text runs together.
  struct Case {
    const char* what;
    std::string body;
    std::string text;
  } cases[] = {
      {"two paragraphs", "<w:p><w:r><w:t>Hello</w:t></w:r></w:p><w:p><w:r><w:t>World</w:t></w:r></w:p>",
       "Hello\nWorld\n"},
      {"runs join",
       "<w:p><w:r><w:t>Hel</w:t></w:r><w:r><w:t xml:space=\"preserve\">lo </w:t></w:r><w:r><w:t>you</w:t></w:r></w:p>",
       "Hello you\n"},
      {"tab and break add nothing", "<w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t><w:br/><w:t>c</w:t></w:r></w:p>",
       "abc\n"},
      {"references", "<w:p><w:t>Tom &amp; Jerry &lt;3 caf&#233; &#x263A; &quot;&apos;&gt;</w:t></w:p>",
       "Tom & Jerry <3 café ☺ \"'>\n"},
      {"empty paragraphs", "<w:p/><w:p></w:p><w:p><w:pPr/></w:p>", "\n\n"},
      {"table cells",
       "<w:tbl><w:tr><w:tc><w:p><w:t>A</w:t></w:p></w:tc><w:tc><w:p><w:t>B</w:t></w:p></w:tc></w:tr></w:tbl>",
       "A\nB\n"},
      {"other prefix gets no line feeds", "<x:p xmlns:x=\"urn:x\"><x:t>one</x:t></x:p><x:p><x:t>two</x:t></x:p>",
       "onetwo"},
      {"white space in end tag name", "<w:p><w:t>a</w:t></w:p  ><w:p><w:t>b</w:t></w:p\n>", "a\nb\n"},
      {"CDATA, comments and instructions skipped",
       "<w:p><![CDATA[hidden]]><!-- a -- comment --><?pi data?><w:t>shown</w:t></w:p>", "shown\n"},
      {"alternative branches both count",
       "<mc:AlternateContent><mc:Choice><w:p><w:t>x</w:t></w:p></mc:Choice><mc:Fallback><w:p><w:t>x</w:t></w:p>"
       "</mc:Fallback></mc:AlternateContent>",
       "x\nx\n"},
      {"angle bracket inside an attribute", "<w:p><w:t a=\"1>2\">ok</w:t></w:p>", "ok\n"},
  };
  for (const auto& c : cases) {
    auto text = text_of_body(c.body);
    // ASSERT ends the whole loop at the first case that fails to parse, after printing its error.
    ASSERT_TRUE(text) << c.what << ": " << text.error();
    EXPECT_EQ(*text, c.text) << c.what;
  }
}

TEST(DocxText, KeepsTextOutsideElementsAndSkipsTheByteOrderMark) {
  std::string xml = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE w [<!ENTITY e \"bo>om\">]><w:p><w:t>a</w:t></w:p>";
  auto text = extract_docx_text(bytes_of(test::write_docx(xml)));
  ASSERT_TRUE(text) << text.error();
  // The byte order mark is dropped. The newline after the declaration is kept as text and gives
  // the leading line feed. The DOCTYPE is skipped whole even though its entity value holds a >.
  EXPECT_EQ(*text, "\na\n");
}

TEST(DocxText, FailsWithTheReaderErrorForms) {
  // Error ranges are byte offsets within the element's text. In "a &nbsp; b", 3..7 covers the
  // entity name. In "fish & chips", 5..12 runs from the ampersand to the end of the text.
  struct Case {
    const char* what;
    std::string zip;
    std::string error;
  } cases[] = {
      {"not a ZIP", "%PDF-1.7\n...", "invalid Zip archive: Could not find EOCD"},
      {"no document.xml", test::write_zip({{"word/other.xml", "<w:p/>"}}), kDocxMissingDocument},
      {"case differs", test::write_zip({{"Word/document.xml", "<w:p/>"}}), kDocxMissingDocument},
      {"encrypted entry", test::write_zip({{"word/document.xml", "<w:p/>", 0, std::nullopt, 1}}), kDocxMissingDocument},
      {"bad checksum", test::write_zip({{"word/document.xml", "<w:p/>", 8, std::nullopt, 0, 1u}}), "Invalid checksum"},
      {"not UTF-8", test::write_docx("<w:t>caf\xE9</w:t>"), "stream did not contain valid UTF-8"},
      {"mismatched end tag", test::write_docx("<w:p><w:r></w:p></w:r>"),
       "ill-formed document: expected `</w:r>`, but `</w:p>` was found"},
      {"unmatched end tag", test::write_docx("<w:p></w:p></w:body>"),
       "ill-formed document: close tag `</w:body>` does not match any open tag"},
      {"unclosed tag", test::write_docx("<w:p><w:t"),
       "syntax error: tag not closed: `>` not found before end of input"},
      {"unclosed comment", test::write_docx("<w:p><!-- x"),
       "syntax error: comment not closed: `-->` not found before end of input"},
      {"unknown symbol after <!", test::write_docx("<w:p><!ELEMENT x></w:p>"),
       "syntax error: unrecognized symbol after `<!`: expected a comment, CDATA or DOCTYPE"},
      {"unknown entity", test::write_docx("<w:t>a &nbsp; b</w:t>"), "at 3..7: unrecognized entity `nbsp`"},
      {"ampersand without semicolon", test::write_docx("<w:t>fish & chips</w:t>"),
       "Error while escaping character at range 5..12: Cannot find ';' after '&'"},
      {"reference to no character", test::write_docx("<w:t>&#0;</w:t>"),
       "invalid character reference: 0 is not a character"},
      {"surrogate reference", test::write_docx("<w:t>&#xD800;</w:t>"),
       "invalid character reference: D800 is not a character"},
      {"reference past Unicode", test::write_docx("<w:t>&#x110000;</w:t>"),
       "invalid character reference: 110000 is out of range"},
  };
  // The entry name is matched case-sensitively. The entry that the encrypted case writes is
  // treated as absent, so both cases give kDocxMissingDocument.
  for (const auto& c : cases) {
    auto text = extract_docx_text(bytes_of(c.zip));
    // The "gave" message is built only when the assertion fails, which is when text holds a value,
    // so dereferencing it there is valid.
    ASSERT_FALSE(text) << c.what << " gave " << *text;
    EXPECT_EQ(text.error(), c.error) << c.what;
  }
}

TEST(DocxText, BoundsNestingAndDocumentSize) {
  std::string deep;
  // 5000 nested elements exceed the 4096-level limit named in the error.
  for (int i = 0; i < 5000; ++i) deep += "<a>";
  auto nested = extract_docx_text(bytes_of(test::write_docx(deep)));
  ASSERT_FALSE(nested);
  EXPECT_EQ(nested.error(), "ill-formed document: elements nested deeper than 4096 levels");

  // 2 << 20 spaces is 2 MiB, twice the 1 MiB limit set here, so decompression stops with the size
  // error.
  auto big = extract_docx_text(bytes_of(test::write_docx(std::string(2 << 20, ' '))), {.max_document_bytes = 1 << 20});
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error(), "i/o error: the entry decompresses to more than 1048576 bytes");
}

TEST(DocxText, ReadsADocumentWrittenByPandoc) {
  TempFolder dir;
  test::write_file(dir.path() / "cv.md",
                   "# Jane Doe\n\nSenior *engineer* at **Acme & Co**.\n\n| Skill | Years |\n|---|---|\n| C++ | 10 |\n\n"
                   "- Café owner\n- Runner\n");
  // The test needs pandoc on the PATH. If it is missing or fails, run returns false and the test
  // stops.
  ASSERT_TRUE(test::run(fmt::format("cd '{}' && pandoc cv.md -o cv.docx", dir.path().string())));
  std::string docx = test::read_file(dir.path() / "cv.docx");
  auto text = extract_docx_text(bytes_of(docx));
  ASSERT_TRUE(text) << text.error();
  // Each expected line is searched for anywhere, since pandoc may add other text. The markdown
  // emphasis is gone, the ampersand is decoded from XML, and each table cell ends its own line.
  for (const char* part : {"Jane Doe\n", "Senior engineer at Acme & Co.\n", "Skill\n", "Years\n", "C++\n", "10\n",
                           "Café owner\n", "Runner\n"})
    EXPECT_NE(text->find(part), std::string::npos) << part << " in " << *text;
}

}  // namespace
}  // namespace vorn
