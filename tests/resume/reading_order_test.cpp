// PDF text against pdftotext's reading of the same files (made with the tools named in
// reading_order/make-corpus; the references are pdftotext's default output).
#include <gtest/gtest.h>

#include <filesystem>

#include "resume/fixture_files.h"
#include "resume/pdf_child_reader.h"
#include "resume/word_match.h"

namespace vorn {
namespace {

const std::filesystem::path kCorpus = VORN_READING_ORDER_CORPUS;

TEST(PdfReadingOrder, GivesTheWordsOfEachCorpusFileInReadingOrder) {
  // The raw content-stream order that imports once used stays under the floors where noted; the
  // reading order gives every file as pdftotext does.
  struct Case {
    const char* file;
    double recall, order, precision;
  } cases[] = {
      {"moderncv", 0.95, 0.95, 0.95},            // tightly justified bullets: raw order joins their words
      {"cjk_bold", 0.95, 0.95, 0.95},            // labels overprinted three times: raw order repeats them
      {"arabic_hebrew", 0.95, 0.95, 0.95},       // raw order reverses the words of right-to-left lines
      {"libreoffice_report", 0.95, 0.95, 0.95},  // justified text, two columns, a table, a header
      {"landscape_table", 0.95, 0.95, 0.95},     // rows of wrapped cells, one after another
      {"turned_pages", 0.95, 0.95, 0.95},        // a table on a page turned a quarter
  };
  PdfChildReader reader(VORN_PDF_READER);
  for (const auto& c : cases) {
    std::string pdf = test::read_file(kCorpus / (std::string(c.file) + ".pdf"));
    std::string reference = test::read_file(kCorpus / (std::string(c.file) + ".txt"));
    ASSERT_FALSE(pdf.empty() || reference.empty()) << c.file;
    auto got = reader.read(test::bytes_of(pdf));
    ASSERT_TRUE(got) << c.file << ": " << got.error();
    auto match = test::match_words(got->text, reference);
    EXPECT_GE(match.recall, c.recall) << c.file << "\n" << got->text;
    EXPECT_GE(match.order, c.order) << c.file << "\n" << got->text;
    EXPECT_GE(match.precision, c.precision) << c.file << "\n" << got->text;
  }
}

}  // namespace
}  // namespace vorn
