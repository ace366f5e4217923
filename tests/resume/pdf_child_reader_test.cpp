/*
 * Checks that PdfChildReader, which reads a PDF through a separate helper process, gives the same
 * results as the in-process PdfEngineSlot for ordinary files. It also checks that every kind of
 * helper failure becomes one of its error constants. Misbehaving helpers are shell scripts written
 * into a temporary folder, each with its own PdfChildLimits, so the wall-time and reply-size
 * limits are tested without a hostile PDF. Each test that starts a helper also asserts that no
 * child process outlives the read.
 */
#include "resume/pdf_child_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <iostream>

#include "core/unique_fd.h"
#include "lib/temp_folder.h"
#include "resume/cairo_pdf.h"
#include "resume/fixture_files.h"
#include "resume/pdf_writer.h"
#include "resume/readers/pdf_engine.h"

namespace vorn {
namespace {

using test::PdfPage;
using namespace std::chrono_literals;

const std::filesystem::path kHelper = VORN_PDF_READER;

// True when this process has no child left, not even one waiting to be reaped.
bool no_children_left() {
  // waitpid with WNOHANG fails with ECHILD only when no child exists at all. It returns 0 while a
  // child still runs, and it reaps a finished child as a side effect.
  return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(PdfChildReader, ReadsOrdinaryPdfsAsTheEngineDoesInThisProcess) {
  PdfPage turned{595, 842, {"turned"}};
  turned.rotate = 90;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"lines of a page", test::write_pdf({{595, 842, {"first line", "second line"}}})},
      {"empty middle page", test::write_pdf({{595, 842, {"one"}}, {595, 842, {}}, {595, 842, {"three"}}})},
      {"turned page", test::write_pdf({turned})},
      {"written by cairo", test::write_cairo_pdf({{"Jane Doe — Résumé", "Engineer"}, {"Page two"}})},
      {"only an image", test::write_pdf({{595, 842, {}, true}})},
      {"not a PDF", "PK\x03\x04 a zip file"},
  };
  PdfChildReader child(kHelper);
  PdfEngineSlot here;
  for (const auto& c : cases) {
    auto expected = here.read(test::bytes_of(c.bytes));
    auto got = child.read(test::bytes_of(c.bytes));
    // When exactly one side fails, the message prints the error of whichever side failed.
    ASSERT_EQ(got.has_value(), expected.has_value()) << c.what << ": " << (got ? expected.error() : got.error());
    if (!expected) {
      EXPECT_EQ(got.error(), expected.error()) << c.what;
      continue;
    }
    EXPECT_EQ(got->text, expected->text) << c.what;
    EXPECT_EQ(got->thumbnail, expected->thumbnail) << c.what;
  }
  EXPECT_TRUE(no_children_left());
}

TEST(PdfChildReader, RefusesAFormBombWithinItsLimits) {
  // Five forms deep, each drawing the next ten times: 10^5 words, minutes of work without a limit.
  std::string bomb = test::form_bomb_pdf(6, 10);
  // Keeping the file under 4096 bytes shows that the refusal comes from the work the nesting
  // causes, not from the size of the file.
  ASSERT_LT(bomb.size(), 4096u);
  PdfChildReader child(kHelper);
  auto started = std::chrono::steady_clock::now();
  auto read = child.read(test::bytes_of(bomb));
  auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), kPdfTooDemanding);
  EXPECT_TRUE(no_children_left());
  // The time is only printed, never asserted, so a slow machine does not fail the test.
  std::cout << "form bomb refused after " << std::chrono::duration_cast<std::chrono::milliseconds>(took).count()
            << " ms\n";
}

TEST(PdfChildReader, EndsAndReapsAHelperThatMisbehaves) {
  TempFolder dir;
  // A descriptor of ours without close-on-exec, which the helper must not see.
  UniqueFd stray(::open("/dev/null", O_RDONLY));
  // The helper's standard streams are open in it anyway, so the stray must be numbered 3 or above
  // for the closed check to mean anything.
  ASSERT_GE(stray.get(), 3);
  auto report = dir.path() / "report";
  struct Case {
    const char* what;
    std::string script;
    PdfChildLimits limits;
    const char* error;
  } cases[] = {
      {"never answers", "exec sleep 600", {.wall = 100ms}, kPdfTooDemanding},
      {"answers without end", "exec cat /dev/zero", {.reply_bytes = 1 << 20}, kPdfTooDemanding},
      {"dies by a signal", "kill -SEGV $$", {}, kPdfTooDemanding},
      {"answers garbage", "echo garbage", {}, kPdfReaderFailed},
      {"fails", "exit 4", {}, kPdfReaderFailed},
      {"looks at what it was given",
       fmt::format("{{ head -c 5; echo; echo \"$@\"; [ -e /proc/$$/fd/{} ] && echo inherited || echo closed; }} > '{}'",
                   stray.get(), report.string()),
       {},
       kPdfReaderFailed},
  };
  for (const auto& c : cases) {
    auto helper = dir.path() / "helper";
    test::write_file(helper, "#!/bin/sh\n" + c.script + "\n");
    ::chmod(helper.c_str(), 0700);
    // Cases with {} use the default limits. The first two cases lower the wall time to 100 ms or
    // the reply to 1 MiB, so they end quickly.
    auto read = PdfChildReader(helper, c.limits).read(test::bytes_of(test::write_pdf({{595, 842, {"x"}}})));
    ASSERT_FALSE(read) << c.what;
    EXPECT_EQ(read.error(), c.error) << c.what;
    EXPECT_TRUE(no_children_left()) << c.what;
  }
  // Only the last case writes the report. Its first line, %PDF-, shows the helper was fed the PDF
  // on standard input. The second line is its argument list, and the last shows the stray
  // descriptor was not inherited.
  EXPECT_EQ(test::read_file(report), "%PDF-\n--memory-bytes 1073741824 --cpu-seconds 10\nclosed\n");
}

TEST(PdfChildReader, AHelperThatCannotStartLeavesTheEngineUnavailable) {
  // A helper that cannot be started gives kPdfEngineUnavailable, while a helper that starts and
  // then fails gives kPdfReaderFailed.
  auto read = PdfChildReader("/nonexistent/pdfreader").read(test::bytes_of(test::write_pdf({{595, 842, {"x"}}})));
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), kPdfEngineUnavailable);
}

}  // namespace
}  // namespace vorn
