/*
 * Tests dragging the dockable windows ("listen", "input", "context") around "main". in_dock_zone
 * decides whether a window near main counts as docked, and read_json accepts a DockableWindow by
 * name. saturating_round turns doubles into int positions. Each dock_drag_move undocks or redocks
 * the dragged window, emitting a "dock-zone-changed" event to "main", and dock_drag_end reports
 * the drop and snaps a docked window into its row. A drag must begin with dock_drag_start, and
 * moves for any other window are ignored.
 */
#include "window_fixture.h"
#include "windows/dock_commands.h"

namespace vorn {
namespace {

using DockDragTest = WindowFixture;

TEST(DockZone, EdgesCountAsInside) {
  const DockDrag main_p{1000, 500}, main_s{400, 100}, size{200, 100};
  struct Case {
    double x, y;
    bool inside;
  };
  const Case cases[] = {
      {1000 - 50 - 200, 500, true},   // right edge exactly 50 left of "main"
      {1000 - 51 - 200, 500, false},  // one pixel further
      {1400 + 50, 500, true},         // left edge 50 right of "main"
      {1400 + 51, 500, false},       {1100, 500 - 50 - 100, true}, {1100, 500 - 51 - 100, false},
      {1100, 600 + 50, true},        {1100, 600 + 50.5, false},
  };
  for (const auto& c : cases) EXPECT_EQ(in_dock_zone({c.x, c.y}, size, main_p, main_s), c.inside) << c.x << "," << c.y;
}

// A DockableWindow is read from its name as a string, or from an object with exactly one key, that
// name, mapped to null. Unknown names, non-null values, two keys, numbers and null are refused.
TEST(DockableWindowJson, AcceptsNamesAndUnitObjects) {
  EXPECT_EQ(*read_json<DockableWindow>(Json("listen")), DockableWindow::listen);
  EXPECT_EQ(*read_json<DockableWindow>(Json::parse(R"({"input": null})")), DockableWindow::input);
  for (const char* bad : {R"("notes")", R"({"input": 1})", R"({"input": null, "listen": null})", "3", "null"})
    EXPECT_FALSE(read_json<DockableWindow>(Json::parse(bad))) << bad;
}

// Halves round away from zero. NaN gives 0, and anything beyond int32, infinities included, clamps
// to INT32_MIN or INT32_MAX.
TEST(SaturatingRound, NeverOverflowsACast) {
  const std::pair<double, int> cases[] = {{2.5, 3},
                                          {-2.5, -3},
                                          {2.4, 2},
                                          {std::nan(""), 0},
                                          {1e300, INT32_MAX},
                                          {-1e300, INT32_MIN},
                                          {std::numeric_limits<double>::infinity(), INT32_MAX},
                                          {2147483647.4, INT32_MAX}};
  for (auto [in, out] : cases) EXPECT_EQ(saturating_round(in), out) << in;
}

// Each move emits one event. The first two moves leave the zone and so give the same "out"
// payload, and the third comes back in.
TEST_F(DockDragTest, DraggingOutAndBackUndocksAndDocks) {
  place("main", 1000, 500, 400, 100);
  place("listen", 1000, 650, 200, 100);
  set_docked(DockableWindow::listen, true);
  ASSERT_TRUE(windows->set_parent("listen", "main"));
  ASSERT_TRUE(dock_drag_start(app, dock(), DockableWindow::listen, 1010, 660));

  // Grab offset (10, 10): pointer 1010 - 250 - 10 puts the window's right edge 51 left of the zone.
  ASSERT_TRUE(dock_drag_move(app, dock(), DockableWindow::listen, 1000 - 51 - 200 + 10, 660));
  ASSERT_TRUE(dock_drag_move(app, dock(), DockableWindow::listen, 100, 660));
  // The window follows the pointer minus the grab offset: 100 - 10 = 90. Outside the zone it is
  // detached from "main" and leaves the attached-child collection.
  EXPECT_EQ(windows->window("listen").position.x, 90);
  EXPECT_EQ(windows->window("listen").parent, std::nullopt);
  EXPECT_EQ(windows->window("listen").collection, 0u);
  // Pointer 1010 puts the window back at x 1000, inside the zone, so it is attached to "main"
  // again.
  ASSERT_TRUE(dock_drag_move(app, dock(), DockableWindow::listen, 1010, 660));
  EXPECT_EQ(windows->window("listen").parent, "main");

  const Json out = {{"windowType", "listen"}, {"inZone", false}, {"isDocked", false}, {"dragEnded", false}};
  const Json back = {{"windowType", "listen"}, {"inZone", true}, {"isDocked", true}, {"dragEnded", false}};
  auto sent = named("dock-zone-changed");
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].payload, out);
  EXPECT_EQ(sent[1].payload, out);
  EXPECT_EQ(sent[2].payload, back);
  EXPECT_EQ(sent[2].window, "main");
  // The dump also fixes the order of the payload's keys.
  EXPECT_EQ(sent[2].payload->dump(), R"({"windowType":"listen","inZone":true,"isDocked":true,"dragEnded":false})");

  // The drop reports dragEnded with inZone false but isDocked true. It snaps the window to y 610,
  // 10 under main's bottom at 600.
  ASSERT_TRUE(dock_drag_end(app, dock(), DockableWindow::listen));
  EXPECT_EQ(named("dock-zone-changed").back().payload,
            (Json{{"windowType", "listen"}, {"inZone", false}, {"isDocked", true}, {"dragEnded", true}}));
  // Dropped docked: it snaps into its row under "main".
  EXPECT_EQ(windows->window("listen").position.y, 610);
}

// Where the desktop tells where the pointer is, the dragged window follows it rather than the page's
// position, which is off while the window moves under the pointer.
TEST_F(DockDragTest, TheWindowFollowsTheDesktopsPointer) {
  // The third argument gives the app a pointer source, so moves read the pointer from the desktop.
  // The window lands at (1050 - 10, 700 - 10) while the page's 1110, 760 is ignored.
  WindowApp desk{core_app, *windows, windows.get()};
  place("main", 1000, 500, 400, 100);
  place("listen", 1000, 650, 200, 100);
  ASSERT_TRUE(dock_drag_start(desk, desk.dock, DockableWindow::listen, 1010, 660));
  windows->pointer = PhysicalPoint{1050, 700};
  ASSERT_TRUE(dock_drag_move(desk, desk.dock, DockableWindow::listen, 1110, 760));
  EXPECT_EQ(windows->window("listen").position.x, 1040);
  EXPECT_EQ(windows->window("listen").position.y, 690);
}

// A move before any drag, and a move for "listen" while "input" is the one dragged, send no
// request and emit no event.
TEST_F(DockDragTest, MovesOutsideTheirOwnDragDoNothing) {
  place("main", 1000, 500, 400, 100);
  place("listen", 0, 0, 200, 100);
  place("input", 0, 0, 200, 100);
  ASSERT_TRUE(dock_drag_move(app, dock(), DockableWindow::listen, 5, 5));
  ASSERT_TRUE(dock_drag_start(app, dock(), DockableWindow::input, 5, 5));
  windows->clear_log();
  ASSERT_TRUE(dock_drag_move(app, dock(), DockableWindow::listen, 50, 50));
  EXPECT_TRUE(windows->log().empty());
  EXPECT_TRUE(named("dock-zone-changed").empty());
}

// Starting needs both "main" and the dragged window, and the errors name whichever is absent. A
// failed set_position returns its error, emits no event and leaves "context" as the dragged
// window, so a later move can still continue the drag.
TEST_F(DockDragTest, StartNeedsBothWindowsAndAFailedMoveKeepsTheDrag) {
  EXPECT_EQ(dock_drag_start(app, dock(), DockableWindow::listen, 0, 0).error(), "main window not found");
  place("main", 1000, 500, 400, 100);
  EXPECT_EQ(dock_drag_start(app, dock(), DockableWindow::context, 0, 0).error(), "window 'context' not found");
  place("context", 0, 0, 200, 100);
  ASSERT_TRUE(dock_drag_start(app, dock(), DockableWindow::context, 0, 0));
  windows->fail_request("set_position", "context");
  EXPECT_EQ(dock_drag_move(app, dock(), DockableWindow::context, 3, 3).error(), "set_position context failed");
  EXPECT_TRUE(named("dock-zone-changed").empty());
  EXPECT_EQ(dock().with([](DockState& s) { return s.dragging; }).value(), DockableWindow::context);
}

}  // namespace
}  // namespace vorn
