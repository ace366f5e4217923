/*
 * Tests the notes rail and the hub brightness popover against RecordingWindows, which logs each
 * window request as "verb label". The checks cover where each window is placed relative to its
 * owner ("notes" or "main"), that it becomes a child panel of that owner, and the order of show
 * and set_position requests. They also confirm that neither window is focused, that no app event
 * is emitted, and that a refused create comes back as the opener's error.
 */
#include <algorithm>

#include "window_fixture.h"
#include "windows/hub_brightness_window.h"
#include "windows/notes_rail_window.h"
#include "windows/overlay_windows.h"

namespace vorn {
namespace {

using CompanionWindows = WindowFixture;

// The label must end the line after a space, so a longer label that merely ends with the same text
// is not counted.
std::vector<std::string> requests_for(const RecordingWindows& windows, std::string_view label) {
  std::vector<std::string> out;
  for (const auto& line : windows.log())
    if (line.ends_with(" " + std::string(label))) out.push_back(line);
  return out;
}

// The rail is 56 wide and as tall as "notes". It sits 10 further left than its own width, so it
// gets x = 300 - 56 - 10 = 234, and it shares the top of "notes" at y = 200.
TEST_F(CompanionWindows, TheRailStandsLeftOfNotesAsTallAsItAndAttachedToIt) {
  place("notes", 300, 200, 960, 640);
  ASSERT_TRUE(open_notes_rail_window(app));
  const auto& rail = windows->window("notesrail");
  EXPECT_EQ(rail.window_spec.url, "vorn-app://localhost/#/notesrail");
  EXPECT_EQ(rail.size.width, 56);
  EXPECT_EQ(rail.size.height, 640);
  EXPECT_EQ(rail.position.x, 234);
  EXPECT_EQ(rail.position.y, 200);
  EXPECT_TRUE(rail.visible && rail.panel);
  EXPECT_EQ(rail.parent, "notes");
  // Shown first, moved after; never focused; no event.
  auto requests = requests_for(*windows, "notesrail");
  auto shown = std::find(requests.begin(), requests.end(), "show notesrail");
  EXPECT_LT(shown - requests.begin(),
            std::find(requests.begin(), requests.end(), "set_position notesrail") - requests.begin());
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "focus notesrail"), 0);
  EXPECT_TRUE(events.events().empty());

  // Later openings follow "notes", and its height: "notes" is shrunk where the bar leaves it less room.
  ASSERT_TRUE(windows->hide("notesrail"));
  // Reopening reads the new geometry of "notes": x = 400 - 66 = 334, with its top at 100 and its
  // height of 700.
  place("notes", 400, 100, 960, 700);
  ASSERT_TRUE(open_notes_rail_window(app));
  EXPECT_EQ(rail.position.x, 334);
  EXPECT_EQ(rail.position.y, 100);
  EXPECT_EQ(rail.size.height, 700);
  EXPECT_TRUE(rail.visible);
}

// With no "notes" window there is nothing to size or move against. The rail keeps its built height
// of 480, gets no parent and is never positioned.
TEST_F(CompanionWindows, WithoutNotesTheRailIsBuiltAtItsDefaultHeightAndLeftAlone) {
  ASSERT_TRUE(open_notes_rail_window(app));
  const auto& rail = windows->window("notesrail");
  EXPECT_EQ(rail.size.height, 480);
  EXPECT_TRUE(rail.visible);
  EXPECT_EQ(rail.parent, std::nullopt);
  EXPECT_EQ(std::count(windows->log().begin(), windows->log().end(), "set_position notesrail"), 0);
}

// The popover sits 4 logical units right of the bar's right edge, at y = bar top + center - 20,
// then scaled. At scale 1 that is 100 + 420 + 4 = 524 and 50 + 29 - 20 = 59. At scale 2 it is 1048
// and 118. With center 0 it is 30.
TEST_F(CompanionWindows, ThePopoverStandsRightOfTheBarCentredOnItsCard) {
  struct Case {
    double scale, center;
    int x, y;  // physical
  };
  // "main" is logical (100, 50), 420 x 58 at each scale.
  for (auto c : {Case{1, 29, 524, 59}, Case{2, 29, 1048, 118}, Case{1, 0, 524, 30}}) {
    // The trace value, scale*100 + center, tells the three cases apart: 129, 229 and 100.
    SCOPED_TRACE(c.scale * 100 + c.center);
    *windows = RecordingWindows{};
    windows->scale = c.scale;
    // "main" is given in physical pixels scaled by the factor, so its logical geometry is the same
    // in every case.
    place("main", int(100 * c.scale), int(50 * c.scale), int(420 * c.scale), int(58 * c.scale));
    ASSERT_TRUE(open_hub_brightness_window(app, c.center));
    const auto& popover = windows->window("hubbrightness");
    EXPECT_EQ(popover.position.x, c.x);
    EXPECT_EQ(popover.position.y, c.y);
    EXPECT_TRUE(popover.visible && popover.panel);
    EXPECT_EQ(popover.parent, "main");
    auto requests = requests_for(*windows, "hubbrightness");
    EXPECT_EQ(requests[1], "set_position hubbrightness");  // placed before its first show
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "focus hubbrightness"), 0);
  }
  EXPECT_TRUE(events.events().empty());
}

TEST_F(CompanionWindows, ThePopoverFollowsTheBarOnEveryOpeningAndClosesQuietly) {
  // Closing a popover that was never built sends no window request at all.
  close_hub_brightness_window(app);  // never opened: nothing happens
  EXPECT_TRUE(windows->log().empty());
  place("main", 100, 50, 420, 58);
  ASSERT_TRUE(open_hub_brightness_window(app, 29));
  close_hub_brightness_window(app);
  EXPECT_FALSE(windows->window("hubbrightness").visible);
  // With the bar at the screen's top-left, center 10 gives y = 0 + 10 - 20 = -10. The popover is
  // not pulled back onto the screen.
  place("main", 0, 0, 420, 58);
  ASSERT_TRUE(open_hub_brightness_window(app, 10));
  const auto& popover = windows->window("hubbrightness");
  EXPECT_TRUE(popover.visible);
  EXPECT_EQ(popover.position.x, 424);
  EXPECT_EQ(popover.position.y, -10);
  EXPECT_TRUE(events.events().empty());
}

// A refused create is passed back as the opener's error text, for both windows.
TEST_F(CompanionWindows, ABuildRefusalFailsTheOpener) {
  windows->fail_request("create", "notesrail");
  windows->fail_request("create", "hubbrightness");
  EXPECT_EQ(open_notes_rail_window(app).error(), "create notesrail failed");
  EXPECT_EQ(open_hub_brightness_window(app, 0).error(), "create hubbrightness failed");
}

// Another overlay opening over notes hides "notes" and asks nothing of the rail: it goes with "notes".
TEST_F(CompanionWindows, AnotherOverlayOverNotesLeavesTheRailToItsParent) {
  place("main", 100, 50, 420, 58);
  auto& memory = app.overlay_memory;
  // Both windows are opened through the shared overlay memory. The log is then cleared, so only
  // requests made by the panel's opening are examined.
  ASSERT_TRUE(open_notes_window_impl(app, memory));
  ASSERT_TRUE(open_notes_rail_window(app));
  windows->clear_log();
  ASSERT_TRUE(open_panel_window_impl(app, memory));
  EXPECT_TRUE(requests_for(*windows, "notesrail").empty());
  EXPECT_FALSE(windows->window("notes").visible);
  EXPECT_FALSE(windows->window("notesrail").visible);
}

}  // namespace
}  // namespace vorn
