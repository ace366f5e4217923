/*
 * Exercises the overlay windows (panel, notes, help) opened over the launcher bar "main". The
 * tests cover where an overlay goes below, above or beside the bar within the work area, and the
 * record kept in shared overlay memory of which working windows (listen, its rail, context, input)
 * were visible. Opening hides those windows and records them, and closing restores exactly them
 * and clears the record. Hides and shows are reported as "window-visibility-changed" events, but
 * the listen rail's never are. Further tests cover failed placement, a missing bar, a poisoned
 * record lock, help toggling and sign-out clearing the record.
 */
#include "windows/overlay_windows.h"

#include <algorithm>
#include <stdexcept>

#include "lib/sign_out_effects.h"
#include "window_fixture.h"
#include "windows/listen_windows.h"
#include "windows/notes_rail_window.h"
#include "windows/placement.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

// Builds the payload a visibility event carries, for comparing with reports().
Json visibility(std::string_view label, bool visible) {
  return Json{{"window", label}, {"visible", visible}};
}

struct OverlayWindows : WindowFixture {
  // At scale 2 this is logical (100, 50), 420 × 58, the bar size the placement cases use.
  OverlayWindows() { place("main", 200, 100, 840, 116); }
  SharedOverlayMemory& memory() { return app.overlay_memory; }
  OverlayMemory record() {
    // Copies the record out under the memory's lock, so assertions see a snapshot.
    return *memory().with([](OverlayMemory& m) { return m; });
  }
  std::vector<Json> reports() const {
    std::vector<Json> out;
    // Keeps payloads only, in the order they were sent, and a missing payload becomes an empty
    // Json.
    for (const auto& e : named("window-visibility-changed")) out.push_back(e.payload.value_or(Json()));
    return out;
  }
  bool visible(std::string_view label) const { return windows->window(label).visible; }
};

TEST_F(OverlayWindows, FirstOpeningBuildsTheOverlayCentredUnderMainAndAttachesIt) {
  windows->scale = 2;  // "main" is logical (100, 50), 420 x 58
  ASSERT_TRUE(open_panel_window_impl(app, memory()));

  const auto& panel = windows->window("panel");
  EXPECT_EQ(panel.window_spec.url, "vorn-app://localhost/#/panel");
  EXPECT_EQ(panel.window_spec.init_script, R"(window.location.hash = "#/panel";)");
  // 900 × 600 logical at scale 2. The bar's centre x, 100 + 210 = 310, minus half of 900 gives
  // −140. Its bottom, 50 + 58, plus a 10-point gap gives 118.
  EXPECT_EQ(panel.size.width, 1800);
  EXPECT_EQ(panel.size.height, 1200);
  // Logical (-140, 118): no clamping to the screen.
  EXPECT_EQ(panel.position.x, -280);
  EXPECT_EQ(panel.position.y, 236);
  EXPECT_TRUE(panel.visible && panel.panel);
  EXPECT_EQ(panel.parent, "main");

  // The first opening converts and attaches the overlay. These are its calls on "panel" in order,
  // leaving out visibility queries.
  std::vector<std::string> first_show;
  for (const auto& line : windows->log())
    if (line.ends_with(" panel") && !line.starts_with("is_visible")) first_show.push_back(line);
  EXPECT_EQ(first_show, (std::vector<std::string>{"create panel", "set_position panel", "make_transparent panel",
                                                  "make_panel panel", "set_collection panel", "show panel",
                                                  "on_event panel", "show panel", "focus panel", "attach panel",
                                                  "set_collection panel", "set_always_on_top panel"}));
  EXPECT_EQ(reports(), std::vector<Json>{visibility("panel", true)});
  // The overlay's visibility event is sent to "main".
  EXPECT_EQ(named("window-visibility-changed")[0].window, "main");
}

// Below the bar where the overlay fits whole on the work area, else above, else beside; shrunk to the
// largest room where none holds it whole. Never over the bar, and inside the work area; "notes" keeps room
// for its rail at its left.
TEST_F(OverlayWindows, EveryOverlayFitsTheWorkAreaWithoutCoveringTheBar) {
  struct Case {
    const char* what;
    OverlayKind kind;
    PhysicalRect main, area;
    PhysicalRect want;
  };
  const PhysicalRect screen{0, 0, 1920, 1080};
  // Under the bar: x = 960 − 450 = 510 and y = 40 + 58 + 10 = 108. Near the bottom, help (460 ×
  // 420) goes above at y = 900 − 10 − 420 = 470. At the edges the centred x is moved back inside:
  // −240 becomes 0, 1260 becomes 1920 − 900 = 1020, and 1690 on the second monitor becomes that
  // monitor's left edge, 1920.
  const std::vector<Case> cases{
      {"room under the bar", OverlayKind::panel, {750, 40, 420, 58}, screen, {510, 108, 900, 600}},
      {"bar near the bottom", OverlayKind::help, {750, 900, 420, 58}, screen, {730, 470, 460, 420}},
      // Neither under nor over nor beside the bar holds 900 x 600: the room under it, the largest, does
      // with the panel 501 high.
      {"bar mid-screen", OverlayKind::panel, {750, 511, 420, 58}, screen, {510, 579, 900, 501}},
      {"notes by a bar mid-screen", OverlayKind::notes, {750, 511, 420, 58}, screen, {513, 579, 960, 501}},
      {"bar at the left edge", OverlayKind::panel, {0, 40, 420, 58}, screen, {0, 108, 900, 600}},
      {"bar at the right edge", OverlayKind::panel, {1500, 40, 420, 58}, screen, {1020, 108, 900, 600}},
      {"notes keep room for the rail", OverlayKind::notes, {0, 40, 420, 58}, screen, {66, 108, 960, 640}},
      // Too low above and below: beside it, on the right, as high as the area.
      {"an area with a top bar, lower than the panel",
       OverlayKind::panel,
       {750, 200, 420, 58},
       {0, 27, 1920, 500},
       {1180, 27, 740, 500}},
      {"a second monitor on the right",
       OverlayKind::panel,
       {1930, 40, 420, 58},
       {1920, 0, 1280, 1024},
       {1920, 108, 900, 600}},
  };
  // In the short area (27 to 527), the room under the bar is 527 − 268 = 259 high and the room
  // above is 190 − 27 = 163. So the panel goes right of the bar, from 1170 + 10 = 1180 to 1920,
  // which makes it 740 wide.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    place("main", c.main.x, c.main.y, c.main.width, c.main.height);
    windows->work_area = c.area;
    auto overlay = label_of(overlay_window(c.kind));
    // Notes and its 66-point room for the rail are centred as one 1026-wide group. Mid-screen the
    // rail room starts at 960 − 513 = 447 and notes at 513. At the left edge the group starts at
    // 0, so notes sits at 66.
    ASSERT_TRUE(open_overlay(app, c.kind, memory()));
    const auto& w = windows->window(overlay);
    EXPECT_EQ(w.position.x, c.want.x);
    EXPECT_EQ(w.position.y, c.want.y);
    EXPECT_EQ(w.size.width, c.want.width);
    EXPECT_EQ(w.size.height, c.want.height);
    // Both rectangles hold physical values, so they share units even though the type says logical.
    EXPECT_FALSE(
        overlaps(LogicalRect{double(w.position.x), double(w.position.y), double(w.size.width), double(w.size.height)},
                 LogicalRect{double(c.main.x), double(c.main.y), double(c.main.width), double(c.main.height)}));
  }
}

// A shrunk overlay takes its own size again once the bar leaves it room, and the notes rail is as tall
// as "notes" beside it.
TEST_F(OverlayWindows, AShrunkOverlayGrowsBackAndItsRailFollows) {
  windows->work_area = PhysicalRect{0, 0, 1920, 1080};
  place("main", 750, 511, 420, 58);
  // Mid-screen, notes shrinks to 501 high as in the cases. The rail copies that height and stands
  // 66 points left of notes, at 447.
  ASSERT_TRUE(open_notes_window_impl(app, memory()));
  ASSERT_TRUE(open_notes_rail_window(app));
  EXPECT_EQ(windows->window("notes").size.height, 501);
  EXPECT_EQ(windows->window("notesrail").size.height, 501);
  EXPECT_EQ(windows->window("notesrail").position.x, 513 - 66);

  ASSERT_TRUE(close_notes_window(app, memory(), dock()));
  place("main", 750, 40, 420, 58);
  // Reopening places notes afresh: with the bar at y 40 it gets its full 640, from y 108.
  ASSERT_TRUE(open_notes_window_impl(app, memory()));
  ASSERT_TRUE(open_notes_rail_window(app));
  EXPECT_EQ(windows->window("notes").size.height, 640);
  EXPECT_EQ(windows->window("notes").position.y, 108);
  EXPECT_EQ(windows->window("notesrail").size.height, 640);
  EXPECT_EQ(windows->window("notesrail").position.y, 108);
}

TEST_F(OverlayWindows, TheWorkAreaIsReadInTheBarsScale) {
  windows->scale = 2;
  place("main", 1500, 1800, 840, 116);  // logical (750, 900), 420 x 58
  windows->work_area = PhysicalRect{0, 0, 3840, 2160};
  // In logical terms this is the bar-near-the-bottom case. Above the bar, y = 900 − 10 − 600 = 290
  // and x = 960 − 450 = 510, doubled here to 1020, 580. Had the 3840 × 2160 area been taken as
  // logical, there would be room below and the panel would go there.
  ASSERT_TRUE(open_panel_window_impl(app, memory()));
  // Logical (510, 290): above the bar.
  EXPECT_EQ(windows->window("panel").position.x, 1020);
  EXPECT_EQ(windows->window("panel").position.y, 580);
}

// Every combination of the four working windows on screen: opening puts aside exactly those, closing
// brings back exactly those (the rail with "listen" in any case) and reports each reported window.
TEST_F(OverlayWindows, RoundTripsRestoreExactlyTheWindowsThatWereVisible) {
  const std::array<const char*, 4> working{"listen", "listenrail", "context", "input"};
  // Bit i of mask says whether working[i] starts visible: listen 1, listenrail 2, context 4, input
  // 8.
  for (int mask = 0; mask < 16; ++mask) {
    SCOPED_TRACE(mask);
    for (int i = 0; i < 4; ++i) place(working[i], 0, 0, 100, 100, (mask >> i) & 1);
    events.clear();
    ASSERT_TRUE(open_panel_window_impl(app, memory()));
    auto saved = record();
    EXPECT_TRUE(saved.saved);
    EXPECT_EQ((std::array{saved.listen, saved.listen_rail, saved.context, saved.input}),
              (std::array<bool, 4>{bool(mask & 1), bool(mask & 2), bool(mask & 4), bool(mask & 8)}));
    std::vector<Json> hidden;
    // The rail's hide is not reported, so only bits 0, 2 and 3 give events.
    for (int i : {0, 2, 3})
      if ((mask >> i) & 1) hidden.push_back(visibility(working[i], false));
    for (const char* label : working) EXPECT_FALSE(visible(label)) << label;
    auto opened = reports();
    opened.pop_back();  // the overlay's own "visible"
    EXPECT_EQ(opened, hidden);

    events.clear();
    ASSERT_TRUE(close_overlay_window(app, OverlayKind::panel, memory(), dock()));
    EXPECT_FALSE(visible("panel"));
    EXPECT_EQ(visible("listen"), bool(mask & 1));
    // The rail comes back when listen or the rail was visible. Mask 1 brings back both, and mask 2
    // only the rail.
    EXPECT_EQ(visible("listenrail"), bool(mask & 3));
    EXPECT_EQ(visible("context"), bool(mask & 4));
    EXPECT_EQ(visible("input"), bool(mask & 8));
    // Closing reports the overlay hidden first, then each restored window in working order.
    std::vector<Json> shown{visibility("panel", false)};
    for (int i : {0, 2, 3})
      if ((mask >> i) & 1) shown.push_back(visibility(working[i], true));
    EXPECT_EQ(reports(), shown);
    EXPECT_FALSE(record().saved);
  }
}

TEST_F(OverlayWindows, SwitchingOverlaysKeepsTheFirstRecord) {
  place("listen", 0, 0, 100, 100);
  place("context", 0, 0, 100, 100, false);
  ASSERT_TRUE(open_panel_window_impl(app, memory()));
  events.clear();
  // Switching hides the first overlay and reports it. listen stays recorded as visible, so closing
  // notes brings it back.
  ASSERT_TRUE(open_notes_window_impl(app, memory()));
  EXPECT_FALSE(visible("panel"));
  EXPECT_EQ(reports(), (std::vector<Json>{visibility("panel", false), visibility("notes", true)}));
  EXPECT_TRUE(record().listen);

  ASSERT_TRUE(close_overlay_window(app, OverlayKind::notes, memory(), dock()));
  EXPECT_TRUE(visible("listen"));
  EXPECT_FALSE(visible("context"));
  EXPECT_FALSE(visible("panel"));
}

// The shell hides the overlays before it shows a working window and leaves the record as it was: the
// next overlay still reports what it hides, and brings it back on closing.
TEST_F(OverlayWindows, AWindowShownAfterTheRecordIsReportedAndBroughtBack) {
  // The record saved here lists nothing. hide_panel_and_notes_windows leaves it saved, yet the
  // next opening still adds listen, which was shown in between.
  ASSERT_TRUE(open_notes_window_impl(app, memory()));
  hide_panel_and_notes_windows(app);
  place("listen", 0, 0, 100, 100);
  events.clear();
  ASSERT_TRUE(open_panel_window_impl(app, memory()));
  EXPECT_EQ(reports(), (std::vector<Json>{visibility("listen", false), visibility("panel", true)}));
  events.clear();
  ASSERT_TRUE(close_overlay_window(app, OverlayKind::panel, memory(), dock()));
  EXPECT_TRUE(visible("listen"));
  EXPECT_EQ(reports(), (std::vector<Json>{visibility("panel", false), visibility("listen", true)}));
}

TEST_F(OverlayWindows, AFailedFirstPlacementStillConvertsAndAttachesOnTheNextOpening) {
  // inner_size fails during placement, so the opening fails before the window is shown or turned
  // into a panel.
  windows->fail_request("inner_size", "notes");
  EXPECT_EQ(open_notes_window_impl(app, memory()).error(), "inner_size notes failed");
  EXPECT_FALSE(visible("notes"));
  EXPECT_FALSE(windows->window("notes").panel);

  windows->allow_request("inner_size", "notes");
  // Once placement works, the conversion and attachment that were skipped happen now, with one
  // visible report.
  ASSERT_TRUE(open_notes_window_impl(app, memory()));
  const auto& notes = windows->window("notes");
  EXPECT_TRUE(notes.visible && notes.panel);
  EXPECT_EQ(notes.parent, "main");
  EXPECT_EQ(reports(), std::vector<Json>{visibility("notes", true)});
  // Its later openings are plain shows.
  ASSERT_TRUE(close_overlay_window(app, OverlayKind::notes, memory(), dock()));
  windows->clear_log();
  ASSERT_TRUE(open_notes_window_impl(app, memory()));
  EXPECT_EQ(std::count(windows->log().begin(), windows->log().end(), "make_panel notes"), 0);
  EXPECT_TRUE(visible("notes"));
}

TEST_F(OverlayWindows, OpeningWithoutMainFailsBeforeAnythingIsHidden) {
  ASSERT_TRUE(windows->destroy("main"));
  place("listen", 0, 0, 100, 100);
  // The lookup of "main" fails, so nothing is hidden, recorded or reported.
  EXPECT_EQ(open_panel_window_impl(app, memory()).error(), "main window not found");
  EXPECT_TRUE(visible("listen"));
  EXPECT_FALSE(visible("panel"));
  EXPECT_FALSE(record().saved);
  EXPECT_TRUE(events.events().empty());
}

TEST_F(OverlayWindows, APoisonedRecordFailsBothWays) {
  place("help", 0, 0, 100, 100);
  place("listen", 0, 0, 100, 100);
  // A throw inside with() leaves the lock poisoned, and later uses of the memory return
  // kPoisonedLock.
  EXPECT_THROW((void)memory().with([](OverlayMemory&) { throw std::runtime_error("inside"); }), std::runtime_error);
  // The poisoned lock stops the opening after the other overlays were hidden, so help is already
  // hidden while listen is not.
  EXPECT_EQ(open_panel_window_impl(app, memory()).error(), kPoisonedLock);
  EXPECT_FALSE(visible("help"));  // the other overlays were already hidden
  EXPECT_TRUE(visible("listen"));
  EXPECT_EQ(close_overlay_window(app, OverlayKind::panel, memory(), dock()).error(), kPoisonedLock);
}

TEST_F(OverlayWindows, HelpToggles) {
  place("input", 0, 0, 100, 100);
  // Each toggle opens help when it is hidden and closes it when it is shown, hiding or restoring
  // input through the record.
  ASSERT_TRUE(toggle_help_window(app, memory(), dock()));
  EXPECT_TRUE(visible("help"));
  EXPECT_FALSE(visible("input"));
  ASSERT_TRUE(toggle_help_window(app, memory(), dock()));
  EXPECT_FALSE(visible("help"));
  EXPECT_TRUE(visible("input"));
  ASSERT_TRUE(toggle_help_window(app, memory(), dock()));
  EXPECT_TRUE(visible("help"));
  EXPECT_EQ(reports(),
            (std::vector<Json>{visibility("input", false), visibility("help", true), visibility("help", false),
                               visibility("input", true), visibility("input", false), visibility("help", true)}));
}

TEST_F(OverlayWindows, ClosingAnOverlayNeverBuiltRestoresTheRecordWithoutItsEvent) {
  // A record left saved with context visible, as if an opening had run, while help was never
  // built.
  ASSERT_TRUE(memory().with([](OverlayMemory& m) { m = {.context = true, .saved = true}; }));
  place("context", 0, 0, 100, 100, false);
  // Closing help, which was never built, still restores the record, but sends no event for help
  // itself.
  ASSERT_TRUE(close_overlay_window(app, OverlayKind::help, memory(), dock()));
  EXPECT_TRUE(visible("context"));
  EXPECT_EQ(reports(), std::vector<Json>{visibility("context", true)});
  EXPECT_FALSE(record().saved || record().context);
}

TEST_F(OverlayWindows, AWindowMissingWhenRecordedIsNotBroughtBack) {
  // listen does not exist yet, so the record marks it not visible, and closing leaves it hidden
  // later.
  ASSERT_TRUE(open_panel_window_impl(app, memory()));
  EXPECT_FALSE(record().listen);
  place("listen", 0, 0, 100, 100, false);
  ASSERT_TRUE(close_overlay_window(app, OverlayKind::panel, memory(), dock()));
  EXPECT_FALSE(visible("listen"));
}

TEST_F(OverlayWindows, ClosingNotesHidesTheRailEvenWithoutNotes) {
  // Closing notes hides the rail whether or not notes exists, and the rail's hide is not reported.
  place("notesrail", 0, 0, 56, 480);
  ASSERT_TRUE(close_notes_window(app, memory(), dock()));
  EXPECT_FALSE(visible("notesrail"));
  EXPECT_TRUE(reports().empty());
}

TEST_F(OverlayWindows, AFailedHideIsNotReported) {
  place("listen", 0, 0, 100, 100);
  // The failed hide leaves listen visible and sends no event, and the opening still succeeds.
  windows->fail_request("hide", "listen");
  ASSERT_TRUE(open_panel_window_impl(app, memory()));
  EXPECT_TRUE(visible("listen"));
  EXPECT_EQ(reports(), std::vector<Json>{visibility("panel", true)});
}

TEST_F(OverlayWindows, SignOutForgetsTheRecordWithoutShowingAnything) {
  place("listen", 0, 0, 100, 100);
  place("context", 0, 0, 100, 100);
  ASSERT_TRUE(open_panel_window_impl(app, memory()));
  windows->clear_log();
  events.clear();
  LiveSession live;  // none running: only the overlay memory matters here
  // forget_overlay_memory clears every flag and saved without calling the window system. The next
  // close then restores nothing and reports only the panel.
  ASSERT_TRUE(AppSignOutEffects(app, live).forget_overlay_memory());
  auto cleared = record();
  EXPECT_FALSE(cleared.listen || cleared.listen_rail || cleared.context || cleared.input || cleared.saved);
  EXPECT_TRUE(windows->log().empty());
  ASSERT_TRUE(close_overlay_window(app, OverlayKind::panel, memory(), dock()));
  EXPECT_FALSE(visible("listen") || visible("context"));
  EXPECT_EQ(reports(), std::vector<Json>{visibility("panel", false)});
}

}  // namespace
}  // namespace vorn
