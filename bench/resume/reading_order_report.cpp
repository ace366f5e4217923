// Prints how the PDF text of each file of the reading-order corpus (or of the PDFs named on the
// command line) compares with pdftotext's reading of it: word recall, order and precision for the
// engine's reading order, and for the raw content-stream order that earlier imports used (reading
// order only on turned pages). The reference is the .txt beside each PDF, else pdftotext's output.
//
//   reading_order_report [file.pdf ...]
#include <fmt/format.h>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "resume/fixture_files.h"
#include "resume/readers/pdf_engine.h"
#include "resume/word_match.h"

namespace {

std::string raw_order_text(const std::string& pdf) {
  std::unique_ptr<poppler::document> doc(
      poppler::document::load_from_raw_data(pdf.data(), static_cast<int>(pdf.size())));
  std::string text;
  for (int i = 0; doc && i < doc->pages(); ++i) {
    std::unique_ptr<poppler::page> page(doc->create_page(i));
    auto words = page->text_list();
    bool turned = page->orientation() != poppler::page::portrait ||
                  std::ranges::any_of(words, [](const poppler::text_box& w) { return w.rotation() != 0; });
    auto layout = turned ? poppler::page::non_raw_non_physical_layout : poppler::page::raw_order_layout;
    auto utf8 = page->text(poppler::rectf(), layout).to_utf8();
    text.append(utf8.begin(), utf8.end());
    text += '\n';
  }
  return text;
}

std::string pdftotext(const std::filesystem::path& pdf) {
  std::string text;
  if (FILE* out = ::popen(fmt::format("pdftotext -enc UTF-8 '{}' -", pdf.string()).c_str(), "r")) {
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) text.append(buffer, n);
    ::pclose(out);
  }
  return text;
}

std::string cells(const vorn::test::WordMatch& m) {
  return fmt::format("{:.2f} | {:.2f} | {:.2f}", m.recall, m.order, m.precision);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) files.emplace_back(argv[i]);
  if (files.empty()) {
    for (const auto& entry : std::filesystem::directory_iterator(VORN_READING_ORDER_CORPUS))
      if (entry.path().extension() == ".pdf") files.push_back(entry.path());
    std::ranges::sort(files);
  }
  vorn::PdfEngineSlot engine;
  fmt::print(
      "| file | words | raw recall | raw order | raw precision | reading recall | reading order | reading precision "
      "|\n");
  fmt::print("|---|---|---|---|---|---|---|---|\n");
  for (const auto& path : files) {
    std::string pdf = vorn::test::read_file(path);
    auto beside = std::filesystem::path(path).replace_extension(".txt");
    std::string reference = std::filesystem::exists(beside) ? vorn::test::read_file(beside) : pdftotext(path);
    auto reading = engine.read(vorn::test::bytes_of(pdf));
    if (!reading) {
      fmt::print("| {} | {} |\n", path.filename().string(), reading.error());
      continue;
    }
    fmt::print("| {} | {} | {} | {} |\n", path.filename().string(), vorn::test::words_of(reference).size(),
               cells(vorn::test::match_words(raw_order_text(pdf), reference)),
               cells(vorn::test::match_words(reading->text, reference)));
  }
}
