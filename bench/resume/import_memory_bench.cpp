// Resident memory of one process that imports 40 large documents through the upload commands, on
// the runtime's blocking threads as the app runs them: 20 imports of a 352-page PDF as the CV and
// 20 of a large Word file as context documents, alternating. Prints the resident size after the
// first import and after every tenth; the goal is that it stays within 20 MB of the first.
//
//   import_memory_bench [imports]
#include <fmt/format.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <string>

#include "core/app.h"
#include "core/dispatcher.h"
#include "core/runtime.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_dialog_paths.h"
#include "fakes/recording_events.h"
#include "lib/temp_folder.h"
#include "resume/cairo_pdf.h"
#include "resume/fixture_files.h"
#include "resume/pdf_child_reader.h"
#include "resume/resume_commands.h"
#include "stores/open_stores.h"
#include "stores/wall_clock.h"

namespace vorn {
namespace {

// The resume commands with the kinds the app's command table gives them.
constexpr CommandInfo kResumeCommands[] = {
    {"upload_resume", CommandKind::pool},
    {"get_resume_status", CommandKind::sync},
    {"get_resume_context", CommandKind::sync},
    {"clear_resume", CommandKind::sync},
    {"upload_context_attachment", CommandKind::pool},
    {"get_context_attachments", CommandKind::sync},
    {"clear_context_attachment", CommandKind::sync},
};

Result<Json> call(Dispatcher& dispatcher, std::string name, Json args) {
  std::promise<Result<Json>> answer;
  auto replied = answer.get_future();
  if (!dispatcher.invoke(CommandCall{std::move(name), std::move(args), false, ""},
                         [&](Result<Json> r) { answer.set_value(std::move(r)); }))
    return fail("not bound");
  return replied.get();
}

struct Resident {
  long total = 0, anonymous = 0, file = 0, shared = 0;  // KB
};

Resident resident() {
  Resident r;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    auto value = [&] { return std::stol(line.substr(line.find(':') + 1)); };
    if (line.starts_with("VmRSS:")) r.total = value();
    if (line.starts_with("RssAnon:")) r.anonymous = value();
    if (line.starts_with("RssFile:")) r.file = value();
    if (line.starts_with("RssShmem:")) r.shared = value();
  }
  return r;
}

std::string book_pdf() {
  std::vector<std::vector<std::string>> pages(352);
  for (int p = 0; p < 352; ++p)
    for (int line = 0; line < 48; ++line)
      pages[p].push_back(fmt::format("Chapter {} line {}: the quick brown fox jumps over the lazy dog — café {}",
                                     p / 16 + 1, line + 1, p * 48 + line));
  return test::write_cairo_pdf(pages);
}

bool large_docx(const std::filesystem::path& dir, const std::filesystem::path& out) {
  std::string md;
  for (int i = 0; i < 20000; ++i)
    md += fmt::format("Paragraph {} with **bold** and *italic* runs, an entity & and more words to read.\n\n", i);
  test::write_file(dir / "large.md", md);
  return test::run(fmt::format("pandoc '{}' -o '{}'", (dir / "large.md").string(), out.string()));
}

int run(int imports) {
  TempFolder dir;
  auto pdf = dir.path() / "book.pdf", docx = dir.path() / "large.docx";
  test::write_file(pdf, book_pdf());
  if (!large_docx(dir.path(), docx)) {
    std::fprintf(stderr, "pandoc could not make the Word file\n");
    return 1;
  }
  // A runtime of the app's size, so that imports land on different blocking threads as they do there.
  RecordingEvents events;
  Runtime runtime;
  InlineMainThread main;
  App app{events, runtime, main};
  Dispatcher dispatcher{app, kResumeCommands};
  SystemWallClock clock;
  auto stores = open_stores(dir.path() / "data", clock);
  if (!stores) {
    std::fprintf(stderr, "the stores did not open: %s\n", stores.error().c_str());
    return 1;
  }
  RecordingDialogPaths dialog;
  dialog.pick(pdf.string());
  dialog.pick(docx.string());
  PdfChildReader reader(VORN_PDF_READER);
  register_resume_commands(dispatcher, {**stores, dialog, reader});

  fmt::print("files: {} ({} KB), {} ({} KB)\n", pdf.filename().string(), std::filesystem::file_size(pdf) >> 10,
             docx.filename().string(), std::filesystem::file_size(docx) >> 10);
  fmt::print("before the first import: {:.1f} MB resident\n", resident().total / 1024.0);
  long first = 0;
  for (int i = 1; i <= imports; ++i) {
    bool word = i % 2 == 0;
    auto reply = word ? call(dispatcher, "upload_context_attachment", {{"filePath", docx.string()}})
                      : call(dispatcher, "upload_resume", {{"filePath", pdf.string()}});
    if (!reply) {
      std::fprintf(stderr, "import %d failed: %s\n", i, reply.error().c_str());
      return 1;
    }
    Resident now = resident();
    if (i == 1) first = now.total;
    if (i == 1 || i % 10 == 0)
      fmt::print(
          "after import {:2}: {:.1f} MB resident ({:+.1f} MB since the first; anonymous {:.1f}, file {:.1f}, "
          "shared {:.1f})\n",
          i, now.total / 1024.0, (now.total - first) / 1024.0, now.anonymous / 1024.0, now.file / 1024.0,
          now.shared / 1024.0);
  }
  return 0;
}

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  return vorn::run(argc > 1 ? std::stoi(argv[1]) : 40);
}
