/*
 * Tests the open and close commands for detached note windows by calling them through a Dispatcher
 * built from the command table, as if from the "notes" window. Each note gets a window labelled
 * "detached-note-" plus its id. The checks cover the window's build spec and show sequence,
 * placement within the work area, the start-up script, and that reopening an existing window only
 * shows it. They also cover UUID and argument-shape refusal before any window request, and that
 * build or main-thread post failures reach the caller.
 */
#include "windows/detached_note_window.h"

#include "core/dispatcher.h"
#include "lib/command_table.h"
#include "window_fixture.h"

namespace vorn {
namespace {

// Both ids are well-formed UUIDs. The second one is used where a second, independent window is
// needed.
constexpr const char* kId = "3f2b8c1e-9a4d-4e6f-8b7a-0c1d2e3f4a5b";
constexpr const char* kOtherId = "00000000-0000-4000-8000-00000000000a";

struct DetachedNotes : WindowFixture {
  // The fixture registers the two commands on the fixture's windows, so every call goes through
  // the dispatcher's argument parsing just as a page's call would.
  Dispatcher dispatcher{core_app, kCommandTable};
  DetachedNotes() { register_detached_note_commands(dispatcher, *windows); }

  // The dispatcher replies through a callback. If no reply was recorded, the test fails and gets
  // fail("no reply") back instead of reading an empty optional.
  Result<Json> call(std::string name, Json args) {
    std::optional<Result<Json>> answer;
    EXPECT_TRUE(dispatcher.invoke(CommandCall{std::move(name), std::move(args), false, "notes"},
                                  [&](Result<Json> r) { answer = std::move(r); }));
    // The fixture's main thread runs queued work at once, so the reply is in.
    EXPECT_TRUE(answer.has_value());
    return answer.value_or(fail("no reply"));
  }
  Result<Json> open(Json args) { return call("open_detached_note_window", std::move(args)); }
  Result<Json> close(Json args) { return call("close_detached_note_window", std::move(args)); }
  static std::string label(const std::string& id) { return "detached-note-" + id; }
};

TEST_F(DetachedNotes, OpeningBuildsAFloatingResizableWindowAndShowsItTransparentAndFocused) {
  struct Case {
    Json args;
    std::string title;
    int width, height;
  };
  // Absent or null fields take the defaults: title "Note" and a size of 600 x 700. A fractional
  // height becomes whole (520.4 gives 520).
  const Case cases[] = {
      {{{"noteId", kId}, {"title", "Weekly sync"}}, "Weekly sync", 600, 700},
      {{{"noteId", kId}}, "Note", 600, 700},
      {{{"noteId", kId}, {"title", nullptr}, {"width", nullptr}, {"height", nullptr}}, "Note", 600, 700},
      {{{"noteId", kId}, {"width", 800}}, "Note", 800, 700},
      {{{"noteId", kId}, {"height", 520.4}}, "Note", 600, 520},
      {{{"noteId", kId}, {"title", "Plan"}, {"width", 600}, {"height", 700}}, "Plan", 600, 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.dump());
    *windows = RecordingWindows{};
    ASSERT_EQ(open(c.args), Json(nullptr));
    const auto& w = windows->window(label(kId));
    EXPECT_EQ(w.window_spec.url, std::string("vorn-app://localhost/#/detached-note?noteId=") + kId);
    EXPECT_EQ(w.window_spec.title, c.title);
    EXPECT_EQ(w.size.width, c.width);
    EXPECT_EQ(w.size.height, c.height);
    EXPECT_TRUE(w.window_spec.resizable);
    EXPECT_FALSE(w.window_spec.decorations);
    EXPECT_TRUE(w.on_top && w.transparent && w.visible);
    EXPECT_FALSE(w.panel);
    EXPECT_EQ(w.parent, std::nullopt);
    // Centred on the default 1920 x 1080 screen, the default size lands at ((1920 - 600) / 2,
    // (1080 - 700) / 2) = (660, 190).
    EXPECT_EQ(w.position.x, (1920 - c.width) / 2);
    EXPECT_EQ(w.position.y, (1080 - c.height) / 2);
    // Built hidden, then made transparent, centred, shown and focused, in that order.
    const std::vector<std::string> first_show{"create " + label(kId), "make_transparent " + label(kId),
                                              "center " + label(kId), "show " + label(kId), "focus " + label(kId)};
    // The log must be exactly these five requests, so no other request, such as a set_position,
    // may happen on first opening.
    EXPECT_EQ(windows->log(), first_show);
  }
}

// With the bar and the notes window on screen: beside the notes window (and its rail), over neither of
// them nor the bar, and never larger than the work area however large the page asks for.
TEST_F(DetachedNotes, ANoteStandsBesideTheNotesWindowWithinTheWorkArea) {
  struct Case {
    const char* what;
    Json args;
    bool notes_shown;
    PhysicalRect want;
  };
  // "notes" ends at x 1440, so 10 to its right leaves 1920 - 1450 = 470. The huge case goes 10
  // under the bottom of "notes" (748) at y 758, which leaves a height of 1080 - 758 = 322. Without
  // notes, the note goes 10 under the bar's bottom at 98, centred on the bar's middle at 960, so x
  // = 960 - 300 = 660.
  const Case cases[] = {
      // Right of notes there are 470 points: the note is shrunk to them, level with the notes' top.
      {"beside notes", {{"noteId", kId}}, true, {1450, 108, 470, 700}},
      // Built at the work area's size, then given the largest room: the whole width under notes.
      {"a huge size", {{"noteId", kId}, {"width", 1e9}, {"height", 1e9}}, true, {0, 758, 1920, 322}},
      // Without the notes window: under the bar.
      {"by the bar", {{"noteId", kId}}, false, {660, 108, 600, 700}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    *windows = RecordingWindows{};
    windows->work_area = PhysicalRect{0, 0, 1920, 1080};
    place("main", 750, 40, 420, 58);
    place("notes", 480, 108, 960, 640, c.notes_shown);
    place("notesrail", 414, 108, 56, 640, c.notes_shown);
    ASSERT_EQ(open(c.args), Json(nullptr));
    const auto& w = windows->window(label(kId));
    // The size the window is built at is capped by the work area even when 1e9 is asked for.
    EXPECT_LE(w.window_spec.width, 1920);
    EXPECT_LE(w.window_spec.height, 1080);
    EXPECT_EQ(w.position.x, c.want.x);
    EXPECT_EQ(w.position.y, c.want.y);
    EXPECT_EQ(w.size.width, c.want.width);
    EXPECT_EQ(w.size.height, c.want.height);
  }
}

// The id is written into the script as a quoted JS string. Upper-case hex is accepted, and the
// label keeps the id as given.
TEST_F(DetachedNotes, TheStartUpScriptSetsTheRouteFromAJsonString) {
  for (std::string id : {std::string(kId), std::string("3F2B8C1E-9A4D-4E6F-8B7A-0C1D2E3F4A5B")}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(open({{"noteId", id}}), Json(nullptr));
    EXPECT_EQ(windows->window(label(id)).window_spec.init_script,
              "window.location.hash = \"#/detached-note?noteId=" + id + "\";");
  }
}

// A second open of an existing window only shows and focuses it. The new title and size are
// ignored, so it keeps "First" at 600 x 700.
TEST_F(DetachedNotes, ANoteAlreadyDetachedIsBroughtForwardAsItWas) {
  ASSERT_EQ(open({{"noteId", kId}, {"title", "First"}}), Json(nullptr));
  ASSERT_TRUE(windows->hide(label(kId)));
  forget();
  ASSERT_EQ(open({{"noteId", kId}, {"title", "Second"}, {"width", 900}, {"height", 300}}), Json(nullptr));
  const auto& w = windows->window(label(kId));
  EXPECT_EQ(windows->log(), (std::vector<std::string>{"show " + label(kId), "focus " + label(kId)}));
  EXPECT_TRUE(w.visible);
  EXPECT_EQ(w.window_spec.title, "First");
  EXPECT_EQ(w.size.width, 600);
  EXPECT_EQ(w.size.height, 700);
}

// Closing destroys that note's window alone. A later open builds a new window from the new call's
// arguments.
TEST_F(DetachedNotes, TwoNotesGetTwoWindowsAndClosingOneLeavesTheOther) {
  ASSERT_EQ(open({{"noteId", kId}}), Json(nullptr));
  ASSERT_EQ(open({{"noteId", kOtherId}}), Json(nullptr));
  EXPECT_TRUE(windows->exists(label(kId)) && windows->exists(label(kOtherId)));

  ASSERT_EQ(close({{"noteId", kId}}), Json(nullptr));
  EXPECT_FALSE(windows->exists(label(kId)));
  EXPECT_TRUE(windows->exists(label(kOtherId)));

  // Closed, it opens anew with the arguments of the new call.
  ASSERT_EQ(open({{"noteId", kId}, {"title", "Again"}, {"width", 640}}), Json(nullptr));
  EXPECT_EQ(windows->window(label(kId)).window_spec.title, "Again");
  EXPECT_EQ(windows->window(label(kId)).size.width, 640);
}

// Anything but a canonical 8-4-4-4-12 hex id is refused with kInvalidNoteId when opening. Closing
// with the same id returns null as a success, and neither command touches any window.
TEST_F(DetachedNotes, AnIdThatIsNotAUuidIsRefusedBeforeAnyWindowWork) {
  const char* ids[] = {
      "",
      "note-1",
      "3f2b8c1e 9a4d-4e6f-8b7a-0c1d2e3f4a5b",
      "3f2b8c1e-9a4d-4e6f-8b7a-0c1d2e3f4a5'",
      "';alert(1);//-9a4d-4e6f-8b7a-0c1d2e3f",
      "3f2b8c1e-9a4d-4e6f-8b7a-0c1d2e3f4a5b0",
      "3f2b8c1e9a4d-4e6f-8b7a-0c1d2e3f4a5b-",
      "../../../../../../../../../../../../",
      "3f2b8c1e-9a4d-4e6f-8b7a-0c1d2e3f4a5g",
  };
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    EXPECT_EQ(open({{"noteId", id}, {"title", "x"}}), Result<Json>(fail(kInvalidNoteId)));
    EXPECT_EQ(close({{"noteId", id}}), Json(nullptr));
  }
  EXPECT_TRUE(windows->labels().empty());
  EXPECT_TRUE(windows->log().empty());
}

// Wrong types, zero or negative sizes and a missing or null noteId fail in parsing. The error
// starts with the offending key and the command's name. A null title, width or height is still
// accepted when opening.
TEST_F(DetachedNotes, ArgumentsOfTheWrongShapeFailWithTheArgumentText) {
  struct Case {
    const char* command;
    Json args;
    const char* key;
  };
  const Case cases[] = {
      {"open_detached_note_window", Json::object(), "noteId"},
      {"open_detached_note_window", {{"noteId", 42}}, "noteId"},
      {"open_detached_note_window", {{"noteId", kId}, {"title", 7}}, "title"},
      {"open_detached_note_window", {{"noteId", kId}, {"width", "800"}}, "width"},
      {"open_detached_note_window", {{"noteId", kId}, {"height", 0}}, "height"},
      {"open_detached_note_window", {{"noteId", kId}, {"width", -600}}, "width"},
      {"close_detached_note_window", Json::object(), "noteId"},
      {"close_detached_note_window", {{"noteId", nullptr}}, "noteId"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    auto answer = call(c.command, c.args);
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().starts_with(std::string("invalid args `") + c.key + "` for command `" + c.command + "`"))
        << answer.error();
  }
  EXPECT_TRUE(windows->labels().empty());
}

// Closing an id that has no window is a success that sends no request and leaves other notes'
// windows alone.
TEST_F(DetachedNotes, ClosingANoteWithoutAWindowChangesNothing) {
  ASSERT_EQ(open({{"noteId", kOtherId}}), Json(nullptr));
  forget();
  EXPECT_EQ(close({{"noteId", kId}}), Json(nullptr));
  EXPECT_TRUE(windows->log().empty());
  EXPECT_TRUE(windows->exists(label(kOtherId)));
}

// A refused create leaves no window behind.
TEST_F(DetachedNotes, FailuresOfTheBuildAndOfThePostReachTheCaller) {
  windows->fail_request("create", label(kId));
  EXPECT_EQ(open({{"noteId", kId}}), Result<Json>(fail("create " + label(kId) + " failed")));
  EXPECT_FALSE(windows->exists(label(kId)));

  // This main thread claims to be the main thread but refuses every post. The direct call still
  // returns the post's failure, with the three optional fields left empty.
  struct EndedLoop final : MainThread {
    Status post(std::function<void()>) override { return fail(kMainLoopEnded); }
    bool is_main_thread() const override { return true; }
    void quit() override {}
  } ended;
  EXPECT_EQ(open_detached_note_window(*windows, ended, {kOtherId, std::nullopt, std::nullopt, std::nullopt}),
            Status(fail(kMainLoopEnded)));
}

}  // namespace
}  // namespace vorn
