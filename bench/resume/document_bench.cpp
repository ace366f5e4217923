// Document import against the usual command-line tools on the same files: a 100-page PDF against
// `pdftotext`, a large .docx against `pandoc -t plain`. The tools run as whole processes;
// bench/document_ratios prints the ratios. A one-page PDF's import is split into its stages: the
// helper process started and ended, the document loaded, the page's text, its thumbnail.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "resume/cairo_pdf.h"
#include "resume/fixture_files.h"
#include "resume/pdf_child_reader.h"
#include "resume/readers/docx_text.h"
#include "resume/readers/pdf_text.h"
#include "resume/readers/pdf_thumbnail.h"

namespace vorn {
namespace {

// Builds the inputs once in a temporary folder: a 100-page PDF of 48 lines a page, a Word file
// made by pandoc from 6000 paragraphs and a 2000-row table, and a 40-line one-page PDF kept only
// in memory. The destructor removes the folder.
struct Files {
  std::filesystem::path dir;
  std::string pdf_path, docx_path;
  std::string pdf, docx, small_pdf;

  Files() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vorn-bench-XXXXXX").string();
    // `mkdtemp` replaces the six X characters of `pattern` in place, which is why the pattern is a
    // mutable string.
    dir = ::mkdtemp(pattern.data());
    std::vector<std::vector<std::string>> pages(100);
    for (int p = 0; p < 100; ++p)
      for (int line = 0; line < 48; ++line)
        pages[p].push_back(fmt::format("Page {} line {}: the quick brown fox jumps over the lazy dog — café {}", p + 1,
                                       line + 1, p * 48 + line));
    pdf_path = (dir / "hundred.pdf").string();
    test::write_file(pdf_path, test::write_cairo_pdf(pages));
    std::string md;
    for (int i = 0; i < 6000; ++i)
      md += fmt::format("Paragraph {} with **bold** and *italic* runs, an entity & and more words to read.\n\n", i);
    md += "| a | b |\n|---|---|\n";
    for (int i = 0; i < 2000; ++i) md += fmt::format("| cell {} | value {} |\n", i, i * 7);
    test::write_file(dir / "large.md", md);
    docx_path = (dir / "large.docx").string();
    // pandoc must be on the path; the Markdown table becomes a Word table.
    test::run(fmt::format("pandoc '{}' -o '{}'", (dir / "large.md").string(), docx_path));
    std::vector<std::string> cv;
    for (int line = 0; line < 40; ++line) cv.push_back(fmt::format("Senior engineer, line {} of a one-page CV", line));
    small_pdf = test::write_cairo_pdf({cv});
    // The files are read into memory here, so the timed loops pass bytes and never read the disk.
    pdf = test::read_file(pdf_path);
    docx = test::read_file(docx_path);
  }
  ~Files() { std::filesystem::remove_all(dir); }
};

// A function-local static: built on its first call and destroyed at exit, which removes the
// folder.
Files& files() {
  static Files f;
  return f;
}

// The whole in-process import of the 100-page PDF: every page's text plus the thumbnail, as the
// two benchmarks below split it.
void BM_PdfText(benchmark::State& state) {
  PdfEngineSlot slot;
  for (auto _ : state) {
    auto pdf = slot.read(test::bytes_of(files().pdf));
    if (!pdf) state.SkipWithError(pdf.error().c_str());
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_PdfText)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two halves of the import on their own.
void BM_PdfPagesTextOnly(benchmark::State& state) {
  PdfEngineSlot slot;
  for (auto _ : state) {
    auto doc = slot.get()->open(test::bytes_of(files().pdf));
    std::size_t chars = 0;
    // The text sizes are summed so each page's text is used and cannot be optimised away.
    for (int i = 0; i < (*doc)->page_count(); ++i) chars += (*doc)->page(i)->text().size();
    benchmark::DoNotOptimize(chars);
  }
}
BENCHMARK(BM_PdfPagesTextOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdfThumbnailOnly(benchmark::State& state) {
  PdfEngineSlot slot;
  for (auto _ : state) {
    auto doc = slot.get()->open(test::bytes_of(files().pdf));
    // Only page 0 is rendered, but opening the document is inside the timed loop too.
    benchmark::DoNotOptimize(render_thumbnail(*(*doc)->page(0)));
  }
}
BENCHMARK(BM_PdfThumbnailOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Pdftotext(benchmark::State& state) {
  // The tool runs as a whole process through the shell, so start-up is part of each timing; its
  // text goes to /dev/null.
  std::string command = fmt::format("pdftotext '{}' /dev/null", files().pdf_path);
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("pdftotext failed");
}
BENCHMARK(BM_Pdftotext)->Unit(benchmark::kMillisecond)->UseRealTime();

// The one-page PDF as the app imports it: through the helper process.
void BM_SmallPdfImport(benchmark::State& state) {
  // Each read goes through the helper program at the build-time path `VORN_PDF_READER`, so the
  // timing includes its start and end.
  PdfChildReader reader(VORN_PDF_READER);
  for (auto _ : state) {
    auto pdf = reader.read(test::bytes_of(files().small_pdf));
    if (!pdf) state.SkipWithError(pdf.error().c_str());
    benchmark::DoNotOptimize(pdf);
  }
}
BENCHMARK(BM_SmallPdfImport)->Unit(benchmark::kMillisecond)->UseRealTime();

// The helper started, linked and ended without reading anything (it refuses an empty command line).
void BM_SmallPdfSpawn(benchmark::State& state) {
  std::string program = VORN_PDF_READER;
  // The argument list holds only the program name, and the environment is empty.
  char* argv[] = {program.data(), nullptr};
  char* env[] = {nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    // Only a failed spawn or wait is an error; the helper's exit status is not checked, since it
    // refuses this command line.
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv, env) != 0 || ::waitpid(pid, &status, 0) != pid)
      state.SkipWithError("the helper did not start");
  }
}
BENCHMARK(BM_SmallPdfSpawn)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stages inside the helper, in this process with the engine already loaded.
void BM_SmallPdfLoad(benchmark::State& state) {
  PdfEngineSlot slot;
  for (auto _ : state) benchmark::DoNotOptimize(slot.get()->open(test::bytes_of(files().small_pdf)));
}
BENCHMARK(BM_SmallPdfLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmallPdfText(benchmark::State& state) {
  PdfEngineSlot slot;
  // The document is opened once, outside the loop, so only the page's text is timed.
  auto doc = slot.get()->open(test::bytes_of(files().small_pdf));
  for (auto _ : state) benchmark::DoNotOptimize((*doc)->page(0)->text());
}
BENCHMARK(BM_SmallPdfText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmallPdfThumbnail(benchmark::State& state) {
  PdfEngineSlot slot;
  // As above, only the rendering of the thumbnail is timed.
  auto doc = slot.get()->open(test::bytes_of(files().small_pdf));
  for (auto _ : state) benchmark::DoNotOptimize(render_thumbnail(*(*doc)->page(0)));
}
BENCHMARK(BM_SmallPdfThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DocxText(benchmark::State& state) {
  for (auto _ : state) {
    auto text = extract_docx_text(test::bytes_of(files().docx));
    if (!text) state.SkipWithError(text.error().c_str());
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_DocxText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PandocPlain(benchmark::State& state) {
  std::string command = fmt::format("pandoc -t plain '{}' -o /dev/null", files().docx_path);
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) state.SkipWithError("pandoc failed");
}
// Fixed at three iterations rather than the count the library would choose.
BENCHMARK(BM_PandocPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  vorn::files();  // made before any timing starts
  // Runs after the fixtures exist, so building them falls outside every benchmark.
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
