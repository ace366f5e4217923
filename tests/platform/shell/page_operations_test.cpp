/*
 * Calls PageOperations directly, without the router. Each test invokes a command name with JSON
 * args as if sent from the main window, then checks both the reply and the state held by the
 * recording window set. SetUp sets the scale to 2 before creating main at 800 by 600, so logical
 * and physical values differ by that factor. Dialog answers come from a file in a temporary
 * folder, one line per dialog, and the paths returned are kept in PickedPaths for lookup. Free
 * tests cover how picked paths become page text and which media permissions pages get.
 */
#include "platform/shell/page_operations.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fakes/recording_events.h"
#include "fakes/recording_windows.h"
#include "lib/temp_folder.h"
#include "platform/answer_file_dialog.h"
#include "platform/picked_paths.h"
#include "platform/shell/page_permission.h"

namespace vorn {
namespace {

struct PageOperationsFixture : ::testing::Test {
  RecordingWindows windows;
  RecordingEvents events;
  TempFolder tmp;
  std::filesystem::path answers = tmp.path() / "answers";
  AnswerFileDialog dialog{answers};
  PickedPaths picked;
  // The dependencies are members declared earlier, so they are constructed before operations; the
  // restart callback just returns a default Status.
  PageOperations operations{PageOperationDeps{windows, events, dialog, picked, [] { return Status{}; }}};

  void SetUp() override {
    // Scale 2 makes one logical unit two physical pixels; the sizing test's numbers rest on this.
    windows.scale = 2;
    ASSERT_TRUE(windows.create(WindowSpec{.label = "main", .width = 800, .height = 600}));
  }
  Result<Json> call(std::string name, Json args = Json::object()) {
    // Builds the call with the false flag and the main label, so main is the caller for every
    // command here.
    return operations.invoke(CommandCall{std::move(name), std::move(args), false, "main"});
  }
};

// Worked numbers at scale 2: logical 420 by 58 becomes 840 by 116 physical, and physical 1000.6 is
// rounded to 1001. Logical position -10, 20 becomes -20, 40. Centering 1001 by 500 on the 1920 by
// 1080 monitor gives (1920 - 1001) / 2 = 459.5, which ends as 459, and (1080 - 500) / 2 = 290.
TEST_F(PageOperationsFixture, SizesAndPositionsInBothUnits) {
  EXPECT_EQ(call("plugin:window|set_size", {{"width", 420}, {"height", 58}, {"unit", "logical"}}), Json(nullptr));
  EXPECT_EQ(call("plugin:window|inner_size"), Json({{"width", 840}, {"height", 116}}));
  EXPECT_EQ(call("plugin:window|set_size", {{"width", 1000.6}, {"height", 500}, {"unit", "physical"}}), Json(nullptr));
  EXPECT_EQ(call("plugin:window|inner_size"), Json({{"width", 1001}, {"height", 500}}));
  EXPECT_EQ(call("plugin:window|set_position", {{"x", -10}, {"y", 20}, {"unit", "logical"}}), Json(nullptr));
  EXPECT_EQ(call("plugin:window|outer_position"), Json({{"x", -20}, {"y", 40}}));
  EXPECT_EQ(call("plugin:window|scale_factor"), Json(2.0));
  EXPECT_EQ(call("plugin:window|center"), Json(nullptr));
  EXPECT_EQ(call("plugin:window|outer_position"), Json({{"x", 459}, {"y", 290}}));
  EXPECT_EQ(call("plugin:window|current_monitor"), Json({{"name", "fake"},
                                                         {"position", {{"x", 0}, {"y", 0}}},
                                                         {"size", {{"width", 1920}, {"height", 1080}}},
                                                         {"scaleFactor", 1.0}}));
  // Without a monitor, primary_monitor replies null instead of an error.
  windows.monitor.reset();
  EXPECT_EQ(call("plugin:window|primary_monitor"), Json(nullptr));
}

// Each bad argument is refused before anything changes. Widths and heights must lie from 1 to
// 32767 and positions from -32767 to 32767. The unit must be physical or logical. A string where a
// number belongs fails argument parsing.
TEST_F(PageOperationsFixture, RefusesBadGeometryWithoutTouchingTheWindow) {
  struct Case {
    Json args;
    const char* error;
  };
  const Case cases[] = {
      {{{"width", 0}, {"height", 58}, {"unit", "logical"}}, "`width` must be a number from 1 to 32767"},
      {{{"width", 420}, {"height", 1e12}, {"unit", "physical"}}, "`height` must be a number from 1 to 32767"},
      {{{"width", 420}, {"height", 58}, {"unit", "points"}}, "`unit` must be \"physical\" or \"logical\""},
      {{{"width", "420"}, {"height", 58}, {"unit", "logical"}},
       "invalid args `width` for command `plugin:window|set_size`: invalid type: string \"420\", expected f64"},
  };
  // Copied before the loop so the checks after it can show that no refused call resized the
  // window.
  const auto before = windows.window("main").size;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    auto answer = call("plugin:window|set_size", c.args);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), c.error);
  }
  EXPECT_EQ(call("plugin:window|set_position", {{"x", -40000}, {"y", 0}, {"unit", "physical"}}).error(),
            "`x` must be a number from -32767 to 32767");
  EXPECT_EQ(windows.window("main").size.width, before.width);
  EXPECT_EQ(windows.window("main").size.height, before.height);
  // Naming a window that does not exist gives the window_not_found text for that label.
  EXPECT_EQ(call("plugin:window|show", {{"label", "gone"}}).error(), window_not_found("gone"));
}

// Click-through and focusability are set on the window record. get_all_windows replies with the
// labels.
TEST_F(PageOperationsFixture, ClickThroughAndOtherGrantedNames) {
  EXPECT_EQ(call("plugin:window|set_ignore_cursor_events", {{"value", true}}), Json(nullptr));
  EXPECT_EQ(call("plugin:window|set_focusable", {{"value", false}}), Json(nullptr));
  EXPECT_TRUE(windows.window("main").ignores_cursor);
  EXPECT_FALSE(windows.window("main").focusable);
  EXPECT_EQ(call("plugin:window|hide"), Json(nullptr));
  EXPECT_EQ(call("plugin:window|is_visible"), Json(false));
  EXPECT_EQ(call("plugin:window|get_all_windows"), Json({"main"}));
  // Window, tray and path names alike reply with the shell's not-supported text.
  for (const char* name : {"plugin:window|title", "plugin:tray|new", "plugin:path|join"})
    EXPECT_EQ(call(name).error(), std::string(name) + " is not supported by this shell");
}

// The answers file holds one line per dialog, in call order. The first line is a path. The blank
// line reads as a cancelled dialog. The next path comes back inside an array because multiple was
// asked. Once the lines run out, dialogs reply null. Only paths actually returned are recorded,
// and lookup matches the exact text, so a path that reaches the same file through .. is not found.
TEST_F(PageOperationsFixture, DialogAnswersOneLinePerDialogAndRecordsThePaths) {
  std::ofstream(answers) << "/home/u/CV.pdf\n\n/home/u/notes.docx\n";
  Json single = {{"options", {{"multiple", false}, {"filters", {{{"name", "Doc"}, {"extensions", {"pdf"}}}}}}}};
  EXPECT_EQ(call("plugin:dialog|open", single), Json("/home/u/CV.pdf"));
  EXPECT_EQ(call("plugin:dialog|open", single), Json(nullptr));  // a blank line: cancelled
  EXPECT_EQ(call("plugin:dialog|open", {{"options", {{"multiple", true}}}}), Json({"/home/u/notes.docx"}));
  EXPECT_EQ(call("plugin:dialog|open"), Json(nullptr));  // past the end
  EXPECT_EQ(picked.picked_file("/home/u/CV.pdf"), "/home/u/CV.pdf");
  EXPECT_EQ(picked.picked_file("/home/u/notes.docx"), "/home/u/notes.docx");
  EXPECT_EQ(picked.picked_file("/home/u/../u/CV.pdf"), std::nullopt);
  EXPECT_EQ(picked.picked_file("/etc/passwd"), std::nullopt);
  // A filters value that is a string instead of an array fails argument parsing.
  EXPECT_FALSE(call("plugin:dialog|open", {{"options", {{"filters", "pdf"}}}}));
}

// The page is shown the Latin-1 path with each stray byte turned into the character of that value.
// picked maps this page text back to the original bytes, and the raw bytes themselves are not a
// key.
TEST_F(PageOperationsFixture, APathThatIsNotUtf8ReachesThePageAsTextAndComesBackAsItsBytes) {
  const std::string latin1 = "/home/u/R\xe9sum\xe9.txt";
  std::ofstream(answers) << latin1 << "\n";
  EXPECT_EQ(call("plugin:dialog|open"), Json("/home/u/R\u00e9sum\u00e9.txt"));
  EXPECT_EQ(picked.picked_file("/home/u/R\u00e9sum\u00e9.txt"), latin1);
  EXPECT_EQ(picked.picked_file(latin1), std::nullopt);
}

// Valid UTF-8 sequences are kept, and every other byte becomes the character of the same value, so
// byte E9 becomes U+00E9. A truncated sequence, an overlong form and an encoded surrogate are all
// invalid, so each of their bytes is mapped on its own.
TEST(PagePath, KeepsUtf8AndReadsEveryOtherByteAsLatin1) {
  struct Case {
    std::string path;
    std::string page;
  };
  const Case cases[] = {
      {"/home/u/CV.pdf", "/home/u/CV.pdf"},
      {"/home/\xd0\x94/CV.pdf", "/home/\xd0\x94/CV.pdf"},                  // UTF-8 stays as it is
      {"/home/\xd0\x94/R\xe9sum\xe9", "/home/\xd0\x94/R\u00e9sum\u00e9"},  // mixed
      {"/x/\xc3", "/x/\u00c3"},                                            // a sequence cut short
      {"/x/\xc0\xaf", "/x/\u00c0\u00af"},                                  // an overlong form
      {"/x/\xed\xa0\x80", "/x/\u00ed\u00a0\u0080"},                        // a surrogate
      {"/x/\xff", "/x/\u00ff"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(page_path_of(c.path), c.page);
  }
}

// In these cases, only audio capture asked by the app's own scheme and host is allowed. Video,
// other asks, other origins, a host that only begins with localhost and an empty address are all
// denied.
TEST(PagePermission, OnlyAudioCaptureForTheAppsOwnPages) {
  struct Case {
    PermissionAsk ask;
    const char* uri;
    bool allowed;
  };
  const Case cases[] = {
      {PermissionAsk::audio_capture, "vorn-app://localhost/index.html#/listen", true},
      {PermissionAsk::video_capture, "vorn-app://localhost/index.html", false},
      {PermissionAsk::other, "vorn-app://localhost/index.html", false},
      {PermissionAsk::audio_capture, "https://example.com/", false},
      {PermissionAsk::audio_capture, "vorn-app://localhost.example.com/", false},
      {PermissionAsk::audio_capture, "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(allow_page_permission(c.ask, c.uri), c.allowed) << c.uri;
}

}  // namespace
}  // namespace vorn
