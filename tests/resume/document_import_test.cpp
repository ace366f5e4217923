/*
 * Tests document import end to end: a path is checked, read, handed to the PDF or Word reader by
 * its lower-cased extension, and turned into trimmed text plus, for PDFs, a PNG thumbnail of page
 * one. The fixture writes each generated file into a temporary folder and extracts it through one
 * PDF engine slot and the system clock. Helpers read a PNG's size, chunk sequence and single
 * pixels so the thumbnail is checked independently of the code that made it.
 */
#include <gtest/gtest.h>
#include <sodium.h>
#include <sys/stat.h>
#include <vips/vips.h>

#include <atomic>
#include <thread>

#include "core/log.h"
#include "lib/temp_folder.h"
#include "resume/cairo_pdf.h"
#include "resume/extracted_document.h"
#include "resume/fixture_files.h"
#include "resume/pdf_writer.h"
#include "resume/readers/document_file.h"
#include "resume/readers/docx_text.h"
#include "resume/readers/pdf_engine.h"
#include "resume/readers/pdf_thumbnail.h"
#include "resume/zip_writer.h"

namespace vorn {
namespace {

using test::PdfPage;

std::string hello_docx() {
  return test::write_docx(
      "<w:document><w:body><w:p><w:t>Hello</w:t></w:p><w:p><w:t>World</w:t></w:p></w:body></w:document>");
}

// Width and height from a PNG's IHDR chunk.
std::pair<int, int> png_size(const std::vector<std::uint8_t>& png) {
  // A PNG opens with an 8-byte signature, then IHDR's 4-byte length and 4-byte type, so width sits
  // at byte 16 and height at byte 20, both big-endian.
  auto be32 = [&](std::size_t at) { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
  return {be32(16), be32(20)};
}

// The types of a PNG's chunks in order, runs of one type named once.
std::string png_chunk_types(const std::vector<std::uint8_t>& png) {
  std::string types;
  // Each chunk is a 4-byte length, a 4-byte type, its data and a 4-byte CRC, so the next starts 12
  // + length bytes on; the walk stops once fewer than 12 bytes remain.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    std::size_t length = (std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    std::string type(reinterpret_cast<const char*>(png.data() + at + 4), 4);
    // Consecutive chunks of one type, such as several IDAT, add the type only once.
    if (!types.ends_with(type)) types += (types.empty() ? "" : " ") + type;
    at += 12 + length;
  }
  return types;
}

struct DocumentImport : testing::Test {
  PdfEngineSlot pdf_engine;
  SystemWallClock clock;
  TempFolder dir;

  std::string file(const std::string& name, const std::string& bytes) {
    auto path = dir.path() / name;
    test::write_file(path, bytes);
    return path.string();
  }
  Result<ExtractedDocument> import(const std::string& name, const std::string& bytes) {
    // Writes the bytes under the given name, so the name's extension, not the content, picks the
    // reader.
    return extract_document_text(pdf_engine, clock, file(name, bytes));
  }
};

TEST_F(DocumentImport, ChoosesTheTypeByTheLowerCasedExtension) {
  const std::string pdf = test::write_pdf({{595, 842, {"Report text"}}});
  struct Case {
    const char* name;
    std::string bytes;
    std::string outcome;  // the content, or the error
  } cases[] = {
      {"Report.PDF", pdf, "Report text"},
      {"cv.Docx", hello_docx(), "Hello\nWorld"},
      {"archive.tar.pdf", pdf, "Report text"},
      {"cv.doc", hello_docx(), "Unsupported file type \".doc\" — please upload a PDF or Word (.docx) document."},
      {"resume", pdf, "Unsupported file type \".\" — please upload a PDF or Word (.docx) document."},
      {".pdf", pdf, "Unsupported file type \".\" — please upload a PDF or Word (.docx) document."},
      {"CV.ÄBC", pdf, "Unsupported file type \".äbc\" — please upload a PDF or Word (.docx) document."},
      {"word.pdf", hello_docx(), "Couldn't open this PDF: the file is not a PDF or is damaged (format error)"},
      {"pdf.docx", pdf, "invalid Zip archive: Could not find EOCD"},
  };
  // The reader follows the name alone: a Word file named .pdf fails as a damaged PDF and a PDF
  // named .docx fails as a Zip archive. Only the last extension counts, it is lower-cased even
  // beyond ASCII, and a name with none, or only a leading dot, is reported as ".".
  for (const auto& c : cases) {
    auto doc = import(c.name, c.bytes);
    if (doc) {
      EXPECT_EQ(doc->content, c.outcome) << c.name;
      EXPECT_EQ(doc->fileName, c.name);
    } else {
      EXPECT_EQ(doc.error(), c.outcome) << c.name;
    }
  }
}

TEST_F(DocumentImport, JoinsPageTextsWithOneLineFeedAndTrimsTheEnds) {
  struct Case {
    const char* what;
    std::vector<PdfPage> pages;
    std::string content;
  } cases[] = {
      {"one line", {{595, 842, {"  Hello PDF  "}}}, "Hello PDF"},
      {"lines of a page", {{595, 842, {"first line", "second line"}}}, "first line\nsecond line"},
      {"empty middle page", {{595, 842, {"one"}}, {595, 842, {}}, {595, 842, {"three"}}}, "one\n\nthree"},
      {"empty first pages", {{595, 842, {}}, {595, 842, {}}, {595, 842, {"last"}}}, "last"},
  };
  // Pages are joined with one line feed each, so an empty middle page leaves an empty line, while
  // the outer trim removes the line feeds of empty leading pages.
  for (const auto& c : cases) {
    auto doc = import("doc.pdf", test::write_pdf(c.pages));
    ASSERT_TRUE(doc) << c.what << ": " << doc.error();
    EXPECT_EQ(doc->content, c.content) << c.what;
  }
}

TEST_F(DocumentImport, KeepsEachLineOfTurnedTextWhole) {
  const std::vector<std::string> lines{"Senior engineer at Acme", "Led the platform team"};
  PdfPage upright{595, 842, lines}, turned_page{595, 842, lines}, turned_words{595, 842, lines};
  turned_page.rotate = 90;
  turned_words.turned_text = true;
  for (const auto& [what, page] : {std::pair{"upright", upright},
                                   {"page turned a quarter", turned_page},
                                   {"words turned a quarter", turned_words}}) {
    auto doc = import("cv.pdf", test::write_pdf({page}));
    ASSERT_TRUE(doc) << what << ": " << doc.error();
    EXPECT_EQ(doc->content, "Senior engineer at Acme\nLed the platform team") << what;
  }
}

TEST_F(DocumentImport, ReadsAPdfWrittenByCairo) {
  // Non-ASCII text on two pages must come back joined by a single line feed.
  auto doc = import("cv.pdf", test::write_cairo_pdf({{"Jane Doe — Résumé", "Engineer"}, {"Page two"}}));
  ASSERT_TRUE(doc) << doc.error();
  EXPECT_EQ(doc->content, "Jane Doe — Résumé\nEngineer\nPage two");
}

TEST_F(DocumentImport, FindsNoTextInEmptyOrImageOnlyFiles) {
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"empty.pdf", test::write_pdf({{595, 842, {}}})},
           {"scan.pdf", test::write_pdf({{595, 842, {}, true}, {595, 842, {}, true}})},
           {"space.docx", test::write_docx("<w:p><w:t> \t</w:t></w:p><w:p><w:t>\xC2\xA0\xE3\x80\x80</w:t></w:p>")},
       }) {
    // A page with no text, image-only pages and Word paragraphs of only whitespace, including
    // no-break and ideographic spaces, all yield the no-text error rather than empty content.
    auto doc = import(name, bytes);
    ASSERT_FALSE(doc) << name;
    EXPECT_EQ(doc.error(), kNoTextInDocument) << name;
  }
}

TEST_F(DocumentImport, MakesA240PixelWideThumbnailOfPageOne) {
  struct Case {
    const char* what;
    double width, height;
    std::optional<std::pair<int, int>> size;
    int rotate = 0;
  } cases[] = {
      {"portrait A4", 595, 842, std::pair{240, 340}},
      {"US Letter", 612, 792, std::pair{240, 311}},
      {"landscape A4", 842, 595, std::pair{240, 170}},
      {"narrow strip beyond the pixel bound", 10, 14400, std::nullopt},
      {"portrait A4 turned a quarter", 595, 842, std::pair{240, 170}, 90},
  };
  // The height follows the page's aspect at 240 wide: 842 × 240 / 595 is 339.6, so 340; Letter
  // gives 310.6, so 311. A page turned a quarter swaps its sides and gives 170. The 10 by 14400
  // strip would need 345600 rows, so no thumbnail is made, yet the text still imports.
  for (const auto& c : cases) {
    PdfPage first{c.width, c.height, {"text"}};
    first.rotate = c.rotate;
    auto doc = import("page.pdf", test::write_pdf({first, {595, 842, {"second"}}}));
    ASSERT_TRUE(doc) << c.what << ": " << doc.error();
    ASSERT_EQ(doc->thumbnail.has_value(), c.size.has_value()) << c.what;
    if (c.size) {
      EXPECT_EQ(png_size(*doc->thumbnail), *c.size) << c.what;
      // Byte 25 is IHDR's colour-type field, where 6 means RGBA.
      EXPECT_EQ(doc->thumbnail->at(25), 6) << "RGBA colour type";
      // Exactly these three chunk runs, so no ancillary chunks are written.
      EXPECT_EQ(png_chunk_types(*doc->thumbnail), "IHDR IDAT IEND") << c.what;
    }
  }
  auto word = import("cv.docx", hello_docx());
  ASSERT_TRUE(word);
  EXPECT_FALSE(word->thumbnail);
}

// The RGBA value of one pixel of a PNG, decoded by libvips.
std::vector<double> png_pixel(const std::vector<std::uint8_t>& png, int x, int y) {
  // An empty option string loads with no options; any decode or lookup failure returns an empty
  // vector, which the callers' size checks catch.
  VipsImage* image = vips_image_new_from_buffer(png.data(), png.size(), "", nullptr);
  if (!image) return {};
  double* values = nullptr;
  int n = 0;
  std::vector<double> pixel;
  if (vips_getpoint(image, &values, &n, x, y, nullptr) == 0) pixel.assign(values, values + n);
  g_free(values);
  g_object_unref(image);
  return pixel;
}

TEST_F(DocumentImport, TheThumbnailShowsThePageInItsColours) {
  PdfPage page{595, 842, {"text"}};
  page.fill = "1 0 0";  // red over the lower-left quarter
  auto doc = import("red.pdf", test::write_pdf({page}));
  ASSERT_TRUE(doc && doc->thumbnail) << (doc ? "no thumbnail" : doc.error());
  // The thumbnail is 240 by 340 with rows counted from the top, so (20, 320) lies in the red
  // lower-left quarter and (220, 20) in the white upper right.
  auto red = png_pixel(*doc->thumbnail, 20, 320);
  auto white = png_pixel(*doc->thumbnail, 220, 20);
  ASSERT_EQ(red.size(), 4u);
  EXPECT_GT(red[0], 240);
  EXPECT_LT(red[1], 15);
  EXPECT_LT(red[2], 15);
  EXPECT_EQ(red[3], 255);
  EXPECT_EQ(white, (std::vector<double>{255, 255, 255, 255}));
}

TEST(ThumbnailSize, FollowsThePageAndRejectsDegeneratePages) {
  EXPECT_EQ(thumbnail_size({595, 842})->height, 340);
  EXPECT_EQ(thumbnail_size({842, 595})->height, 170);
  // A zero side is rejected; at 240 wide a height of 4800 is accepted and 5040 is not, so the
  // bound falls between them.
  EXPECT_FALSE(thumbnail_size({0, 842}));
  EXPECT_FALSE(thumbnail_size({240, 240 * 21}));
  EXPECT_TRUE(thumbnail_size({240, 240 * 20}));
}

TEST_F(DocumentImport, RefusesAUserPasswordButOpensAnOwnerOnlyPassword) {
  std::string plain = file("plain.pdf", test::write_pdf({{595, 842, {"Secret text"}}}));
  std::string user = (dir.path() / "user.pdf").string(), owner = (dir.path() / "owner.pdf").string();
  // The first file needs "userpw" to be opened at all; the second has an empty user password, so
  // it opens with none.
  ASSERT_TRUE(test::run(fmt::format("qpdf --encrypt userpw ownerpw 256 -- '{}' '{}'", plain, user)));
  ASSERT_TRUE(test::run(fmt::format("qpdf --encrypt '' ownerpw 256 -- '{}' '{}'", plain, owner)));
  auto locked = extract_document_text(pdf_engine, clock, user);
  ASSERT_FALSE(locked);
  EXPECT_EQ(locked.error(), "Couldn't open this PDF: the document needs a password to be opened (password error)");
  auto opened = extract_document_text(pdf_engine, clock, owner);
  ASSERT_TRUE(opened) << opened.error();
  EXPECT_EQ(opened->content, "Secret text");
}

TEST_F(DocumentImport, TellsAnUnknownSecuritySchemeFromAPassword) {
  std::string plain = file("plain.pdf", test::write_pdf({{595, 842, {"Secret text"}}}));
  std::string encrypted = (dir.path() / "encrypted.pdf").string();
  ASSERT_TRUE(test::run(fmt::format("qpdf --encrypt '' ownerpw 256 -- '{}' '{}'", plain, encrypted)));
  // The same file under a security handler of another vendor, its name as long as the standard one's.
  std::string bytes = test::read_file(encrypted);
  auto at = bytes.find("/Filter /Standard");
  ASSERT_NE(at, std::string::npos);
  // The replacement has the same 17 characters, so every byte offset in the cross-reference table
  // stays right and only the handler name differs.
  bytes.replace(at, 17, "/Filter /AcmeLock");
  auto doc = import("vendor.pdf", bytes);
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error(),
            "Couldn't open this PDF: the document uses a security scheme this app cannot open (security error)");
}

TEST_F(DocumentImport, AnEngineThatFailsToLoadIsTriedOnceAndWordStillWorks) {
  ASSERT_TRUE(log::init(dir.path() / "logs" / "vorn.log"));
  std::atomic<int> loads = 0;
  // The load function counts its calls and always fails, standing for an engine library that
  // cannot be opened.
  PdfEngineSlot broken(PdfEngineLoad{"libbroken.so", [&]() -> Result<std::unique_ptr<PdfEngine>> {
                                       ++loads;
                                       return fail("cannot open shared object file");
                                     }});
  std::string pdf = file("a.pdf", test::write_pdf({{595, 842, {"x"}}}));
  std::vector<std::thread> callers;
  std::atomic<int> refused = 0;
  // Four concurrent imports share the slot: the failed load must run once and its failure reach
  // every caller.
  for (int i = 0; i < 4; ++i)
    callers.emplace_back([&] {
      auto doc = extract_document_text(broken, clock, pdf);
      if (!doc && doc.error() == "Couldn't load the PDF engine.") ++refused;
    });
  for (auto& t : callers) t.join();
  EXPECT_EQ(refused, 4);
  EXPECT_EQ(loads, 1);
  log::target("app_lib::resume")->flush();
  std::string logged = test::read_file(dir.path() / "logs" / "vorn.log");
  const std::string line =
      "[app_lib::resume][ERROR] Failed to load PDF library at libbroken.so: cannot open shared object file\n";
  ASSERT_NE(logged.find(line), std::string::npos) << logged;
  // The first and last occurrence coincide only if the line was written exactly once.
  EXPECT_EQ(logged.find(line), logged.rfind(line)) << "logged more than once";
  auto word = import("cv.docx", hello_docx());
  ASSERT_TRUE(word) << word.error();
  EXPECT_EQ(word->content, "Hello\nWorld");
}

TEST_F(DocumentImport, ReadsOnlyRegularFilesOfBoundedSize) {
  std::string fifo = (dir.path() / "pipe.pdf").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    std::string error;
  } cases[] = {
      {(dir.path() / "missing.xyz").string(), "No such file or directory (os error 2)"},
      {dir.path().string() + "/", "Is a directory (os error 21)"},
      {fifo, "Only regular files can be imported; this path is a device, pipe or socket."},
      {"/dev/zero", "Only regular files can be imported; this path is a device, pipe or socket."},
  };
  // A missing path and a directory report the OS error text with its errno; a fifo and /dev/zero
  // get the one non-regular-file message.
  for (const auto& c : cases) {
    auto doc = extract_document_text(pdf_engine, clock, c.path);
    ASSERT_FALSE(doc) << c.path;
    EXPECT_EQ(doc.error(), c.error) << c.path;
  }
  // A 3 MiB file (3 << 20 bytes) fails against a 2 MiB limit, worded as "2 MB", and passes when
  // the limit equals its size, so the limit is inclusive.
  std::string big = file("big.pdf", std::string(3 << 20, 'x'));
  auto read = read_document_file(big, 2 << 20);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "This file is too large to import (the limit is 2 MB).");
  EXPECT_EQ(read_document_file(big, 3 << 20)->size(), std::size_t{3} << 20);
}

TEST(DocumentName, TakesTheLastComponentAndItsExtension) {
  struct Case {
    const char* path;
    const char* name;
    const char* extension;
  } cases[] = {
      {"/home/me/Report.PDF", "Report.PDF", "pdf"},
      {"/a/b/cv.docx/", "cv.docx", "docx"},
      {"/a/./cv.pdf/.", "cv.pdf", "pdf"},
      {"/a/.pdf", ".pdf", ""},
      {"/a/resume", "resume", ""},
      {"/", "", ""},
      {"/a/x\xFF.pdf", "x\xEF\xBF\xBD.pdf", "pdf"},
  };
  for (const auto& c : cases) {
    // Trailing slashes and a final "." are dropped before the last component is taken; a leading
    // dot alone is no extension, the extension is lower-cased, and the invalid byte 0xFF becomes
    // U+FFFD in the name.
    auto name = document_name(c.path);
    EXPECT_EQ(name.file_name, c.name) << c.path;
    EXPECT_EQ(name.extension, c.extension) << c.path;
  }
}

TEST(ThumbnailDataUrl, EncodesPngBytesAsStandardBase64) {
  EXPECT_FALSE(thumbnail_data_url(std::nullopt));
  // Seven bytes make three base64 groups, 12 characters ending in "==", and the 0xfb and 0xff
  // bytes yield '/' characters, which the standard alphabet uses and the URL-safe one does not.
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0xfb, 0xff, 0x00};
  auto url = thumbnail_data_url(png);
  ASSERT_TRUE(url);
  EXPECT_EQ(*url, "data:image/png;base64,iVBOR/v/AA==");
  std::string b64 = url->substr(std::string("data:image/png;base64,").size());
  std::vector<std::uint8_t> back(png.size());
  std::size_t len = 0;
  ASSERT_EQ(sodium_base642bin(back.data(), back.size(), b64.c_str(), b64.size(), nullptr, &len, nullptr,
                              sodium_base64_VARIANT_ORIGINAL),
            0);
  EXPECT_EQ(back, png);
}

}  // namespace
}  // namespace vorn
