/*
 * Tests the resume commands through a TestApp dispatcher: uploading a CV or context attachments
 * from paths picked in a recording dialog, the status, listing and prompt-context queries, and
 * clearing. The fixture opens the stores in a temporary folder with a fixed clock, so every stored
 * updatedAt is 1700000000123, and it reads PDFs through a PdfChildReader at VORN_PDF_READER. Tests
 * run commands synchronously with call, or with start when another command must answer while an
 * import still runs. Failures are checked by exact error text: a PDF without text, a hostile PDF,
 * an unpicked path, ill-typed arguments, a bad stored thumbnail and a poisoned store lock.
 */
#include "resume/resume_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

#include "fakes/inline_main_thread.h"
#include "fakes/recording_dialog_paths.h"
#include "fakes/recording_events.h"
#include "fakes/test_app.h"
#include "lib/temp_folder.h"
#include "resume/fixture_files.h"
#include "resume/pdf_child_reader.h"
#include "resume/pdf_writer.h"
#include "resume/resume_store.h"
#include "resume/zip_writer.h"
#include "stores/wall_clock.h"

namespace vorn {
namespace {

// Always reports 1,700,000,000,123 ms after the epoch, so updatedAt in results can be compared
// exactly.
struct FixedClock final : WallClock {
  std::chrono::system_clock::time_point now() const override {
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'000'123));
  }
};

// Puts text unescaped into a single paragraph of a minimal document, so callers pass plain words.
std::string docx_with(const std::string& text) {
  return test::write_docx(fmt::format("<w:document><w:body><w:p><w:t>{}</w:t></w:p></w:body></w:document>", text));
}

struct ResumeCommands : testing::Test, TestApp {
  ResumeCommands() : TestApp(1, 1) {}
  TempFolder dir;
  FixedClock clock;
  RecordingDialogPaths dialog;
  PdfChildReader pdf{VORN_PDF_READER};

  // Registration happens for each test, with the stores under the temporary folder's data
  // directory.
  void SetUp() override {
    register_resume_commands(dispatcher, {open_stores_in(dir.path() / "data", clock), dialog, pdf});
  }

  // A file the user picked in the dialog.
  std::string picked(const std::string& name, const std::string& bytes) {
    auto path = (dir.path() / "files" / name).string();
    test::write_file(path, bytes);
    dialog.pick(path);
    return path;
  }
};

// With nothing stored, queries give null or an empty array, and clearing absent rows still
// succeeds with null, even for an unknown attachment id.
TEST_F(ResumeCommands, AnEmptyStoreHasNothing) {
  EXPECT_EQ(call("get_resume_status").value(), nullptr);
  EXPECT_EQ(call("get_context_attachments").value(), Json::array());
  EXPECT_EQ(call("get_resume_context").value(), nullptr);
  EXPECT_FALSE(load_resume_context(state.stores->resume));
  EXPECT_EQ(call("clear_resume").value(), nullptr);
  EXPECT_EQ(call("clear_context_attachment", {{"attachmentId", 42}}).value(), nullptr);
}

// Replacing the CV replaces every column: the PDF's thumbnail does not survive a Word upload,
// whose thumbnail is null.
TEST_F(ResumeCommands, AWordCvAfterAPdfCvReplacesTheWholeRow) {
  auto pdf = call("upload_resume", {{"filePath", picked("cv.pdf", test::write_pdf({{595, 842, {"PDF CV"}}}))}});
  ASSERT_TRUE(pdf) << pdf.error();
  // Only the first 70 characters are compared, because the thumbnail's image data follows them.
  EXPECT_EQ(pdf->dump().substr(0, 70), R"({"fileName":"cv.pdf","updatedAt":1700000000123,"thumbnail":"data:image)");
  EXPECT_EQ(call("get_resume_status").value(), *pdf);

  auto word = call("upload_resume", {{"filePath", picked("cv.docx", docx_with("Word CV"))}});
  ASSERT_TRUE(word) << word.error();
  Json expected = {{"fileName", "cv.docx"}, {"updatedAt", 1700000000123}, {"thumbnail", nullptr}};
  EXPECT_EQ(*word, expected);
  EXPECT_EQ(call("get_resume_status").value(), expected);
  EXPECT_EQ(call("get_resume_context").value(), "User's CV/resume:\nWord CV");
}

TEST_F(ResumeCommands, AFailedImportLeavesTheEarlierCv) {
  ASSERT_TRUE(call("upload_resume", {{"filePath", picked("cv.pdf", test::write_pdf({{595, 842, {"Kept"}}}))}}));
  auto before = call("get_resume_status").value();
  // The import fails before it writes anything, so the status and context still show the earlier
  // CV.
  auto failed = call("upload_resume", {{"filePath", picked("scan.pdf", test::write_pdf({{595, 842, {}, true}}))}});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), kNoTextInDocument);
  EXPECT_EQ(call("get_resume_status").value(), before);
  EXPECT_EQ(call("get_resume_context").value(), "User's CV/resume:\nKept");
}

// Uploading the same file three times gives three rows with rising ids, each given in the context
// and separated by a blank line.
TEST_F(ResumeCommands, ContextDocumentsKeepTheirIdsAndOrderInThePromptText) {
  std::string notes = picked("notes.docx", docx_with("Team notes"));
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 3; ++i) {
    auto added = call("upload_context_attachment", {{"filePath", notes}});
    ASSERT_TRUE(added) << added.error();
    EXPECT_EQ(added->dump(),
              fmt::format(R"({{"id":{},"fileName":"notes.docx","updatedAt":1700000000123,"thumbnail":null}})",
                          (*added)["id"].get<std::int64_t>()));
    ids.push_back((*added)["id"].get<std::int64_t>());
  }
  EXPECT_LT(ids[0], ids[1]);
  EXPECT_EQ(call("get_resume_context").value(),
            "Additional context document (notes.docx):\nTeam notes\n\n"
            "Additional context document (notes.docx):\nTeam notes\n\n"
            "Additional context document (notes.docx):\nTeam notes");

  // Ids are not reused after a delete: the new attachment's id exceeds the last one, and the
  // listing stays in id order.
  ASSERT_TRUE(call("clear_context_attachment", {{"attachmentId", ids[0]}}));
  auto added =
      call("upload_context_attachment", {{"filePath", picked("plan.pdf", test::write_pdf({{595, 842, {"Plan"}}}))}});
  ASSERT_TRUE(added);
  EXPECT_GT((*added)["id"].get<std::int64_t>(), ids[2]);
  auto list = call("get_context_attachments").value();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]["id"], ids[1]);
  EXPECT_EQ(list[1]["id"], ids[2]);
  EXPECT_TRUE(list[2]["thumbnail"].get<std::string>().starts_with("data:image/png;base64,"));

  // The CV comes first in the context, before the attachments; clearing it leaves all three
  // attachments.
  ASSERT_TRUE(call("upload_resume", {{"filePath", notes}}));
  auto text = call("get_resume_context").value().get<std::string>();
  EXPECT_TRUE(text.starts_with("User's CV/resume:\nTeam notes\n\nAdditional context document (notes.docx):\n")) << text;
  EXPECT_TRUE(text.ends_with("Additional context document (plan.pdf):\nPlan")) << text;
  ASSERT_TRUE(call("clear_resume"));
  EXPECT_EQ(call("get_context_attachments").value().size(), 3u);
}

TEST_F(ResumeCommands, OtherCommandsAnswerWhileAHostilePdfIsRefused) {
  ASSERT_TRUE(call("upload_resume", {{"filePath", picked("cv.docx", docx_with("Kept"))}}));
  for (const char* command : {"upload_resume", "upload_context_attachment"}) {
    // start runs the import asynchronously while call asks for the status; the PDF from
    // form_bomb_pdf is one the reader refuses as too demanding.
    auto import = start(command, {{"filePath", picked("bomb.pdf", test::form_bomb_pdf(6, 10))}});
    // The import runs away from the thread that delivers commands: this one answers during it.
    auto asked = std::chrono::steady_clock::now();
    auto status = call("get_resume_status");
    auto answered = std::chrono::steady_clock::now();
    // The import must still be pending once the status has answered, which shows that the status
    // did not wait for it.
    EXPECT_EQ(import.wait_for(std::chrono::seconds(0)), std::future_status::timeout) << command;
    ASSERT_TRUE(status) << status.error();
    EXPECT_EQ((*status)["fileName"], "cv.docx");
    auto refused = import.get();
    ASSERT_FALSE(refused) << command;
    EXPECT_EQ(refused.error(), kPdfTooDemanding);
    std::cout << command << ": another command answered in "
              << std::chrono::duration_cast<std::chrono::microseconds>(answered - asked).count()
              << " us during the import\n";
  }
  // Neither refused import changed the CV or added an attachment.
  EXPECT_EQ(call("get_resume_context").value(), "User's CV/resume:\nKept");
  EXPECT_EQ(call("get_context_attachments").value(), Json::array());
}

TEST_F(ResumeCommands, UploadsOnlyPathsPickedInTheDialogAndChecksArguments) {
  auto path = (dir.path() / "unpicked.docx").string();
  test::write_file(path, docx_with("x"));
  for (const char* command : {"upload_resume", "upload_context_attachment"}) {
    auto refused = call(command, {{"filePath", path}});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), kPathNotFromDialog);
  }
  // Type errors name the argument, the command, the type found and the one expected, and none of
  // these calls stores anything.
  EXPECT_EQ(call("upload_resume", {{"filePath", 3}}).error(),
            "invalid args `filePath` for command `upload_resume`: invalid type: integer `3`, expected a string");
  EXPECT_EQ(
      call("clear_context_attachment", {{"attachmentId", "1"}}).error(),
      "invalid args `attachmentId` for command `clear_context_attachment`: invalid type: string \"1\", expected i64");
  EXPECT_EQ(call("get_resume_status").value(), nullptr);
}

TEST_F(ResumeCommands, AStoredThumbnailOfTheWrongKindFailsTheListing) {
  {
    // The lock is held only inside this block, so it is released before the commands below run.
    auto conn = state.stores->resume.lock();
    // Inserts a row directly whose thumbnail column holds text rather than the expected kind.
    ASSERT_TRUE(execute_sql(**conn,
                            "INSERT INTO context_attachments (fileName, content, updatedAt, thumbnail) "
                            "VALUES ('a', 'b', 1, 'text')"));
  }
  auto list = call("get_context_attachments");
  ASSERT_FALSE(list);
  // The listing reads thumbnail at index 3 and fails on it; the context reads only file name and
  // content, so it still works.
  EXPECT_EQ(list.error(), "Invalid column type Text at index: 3, name: thumbnail");
  EXPECT_EQ(call("get_resume_context").value(), "Additional context document (a):\nb");
}

// Throwing while the lock is held poisons it; afterwards the commands fail with kPoisonedLock,
// while the context query gives null and load_resume_context gives a false value.
TEST_F(ResumeCommands, APoisonedLockFailsTheCommandsAndSilencesTheContext) {
  ASSERT_TRUE(call("upload_resume", {{"filePath", picked("cv.docx", docx_with("CV"))}}));
  EXPECT_THROW(
      {
        auto held = state.stores->resume.lock();
        throw std::runtime_error("boom");
      },
      std::runtime_error);
  EXPECT_EQ(call("get_resume_status").error(), kPoisonedLock);
  EXPECT_EQ(call("clear_resume").error(), kPoisonedLock);
  EXPECT_EQ(call("get_resume_context").value(), nullptr);
  EXPECT_FALSE(load_resume_context(state.stores->resume));
}

}  // namespace
}  // namespace vorn
