#include "windows/dock_layout.h"

#include "window_fixture.h"
#include "windows/placement.h"

namespace vorn {
namespace {

using DockLayout = WindowFixture;

// "main" spans x 600..1800, so the anchor is x 1200, y 110.
constexpr int kMainX = 600, kMainW = 1200, kMainH = 100;

struct Row {
  const char* name;
  int listen_width;
  std::optional<int> work_width;  // nullopt: no monitor known
  bool input_visible;
  // expected logical frames after the layout: x, y, width per window (listen, context, input)
  std::vector<std::tuple<std::string, double, double, int>> expected;
};

TEST_F(DockLayout, RowsFollowTheWidthsTheMonitorAndVisibility) {
  const Row rows[] = {
      // 1800 + 20 + 58 fits: listen starts 881 left of the anchor, nothing is resized.
      {"wide monitor",
       600,
       1878,
       true,
       {{"listen", 1200 - 881, 110, 600}, {"context", 929, 110, 600}, {"input", 1539, 110, 600}}},
      {"no monitor",
       600,
       std::nullopt,
       true,
       {{"listen", 1200 - 881, 110, 600}, {"context", 929, 110, 600}, {"input", 1539, 110, 600}}},
      // (1500 - 58) / 1820 shrinks each to 475.
      {"narrow monitor",
       600,
       1500,
       true,
       {{"listen", 1200 - 693.5, 110, 475}, {"context", 991.5, 110, 475}, {"input", 1476.5, 110, 475}}},
      // A factor below 300 / 600 stops at the minimum width.
      {"very narrow monitor",
       600,
       400,
       true,
       {{"listen", 769, 110, 300}, {"context", 1079, 110, 300}, {"input", 1389, 110, 300}}},
      // "listen" wider than 700: alone on the first row, the others centred on a second row.
      {"two rows",
       880,
       4000,
       true,
       {{"listen", 1200 - 411, 110, 880}, {"context", 1200 - 605, 520, 600}, {"input", 1205, 520, 600}}},
      // With "input" hidden there is one row of two even for a wide "listen".
      {"input hidden", 880, 4000, false, {{"listen", 484, 110, 880}, {"context", 1374, 110, 600}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    windows = std::make_shared<RecordingWindows>();
    WindowApp fresh{core_app, *windows};
    auto& state = fresh.dock;
    place("main", kMainX, 0, kMainW, kMainH);
    place("listen", 0, 0, row.listen_width, 400);
    place("context", 0, 0, 600, 400);
    place("input", 0, 0, 600, 400, row.input_visible);
    // The area is centred on "main", as the rows are.
    if (row.work_width) windows->work_area = PhysicalRect{1200 - *row.work_width / 2, 0, *row.work_width, 1000};
    ASSERT_TRUE(state.with([](DockState& s) { s.docked = {true, true, true}; }));

    ASSERT_TRUE(layout_docked_windows(fresh, state));
    for (const auto& [label, x, y, width] : row.expected) {
      const auto& w = windows->window(label);
      EXPECT_EQ(w.position.x, saturating_round(x)) << label;
      EXPECT_EQ(w.position.y, saturating_round(y)) << label;
      EXPECT_EQ(w.size.width, width) << label;
      EXPECT_EQ(w.size.height, 400) << label;
    }
  }
}

// On a 1920 x 1080 work area with a 420 x 58 bar: the row goes under the bar where it fits, else over it,
// else beside it, slid along to stay on the area; never over the bar.
TEST_F(DockLayout, RowsGoWhereTheyFitAndNeverOverTheBar) {
  struct Case {
    const char* what;
    PhysicalPoint bar;
    int listen_height;
    bool with_context;
    PhysicalPoint listen, context;  // where they go
  };
  // A row of "listen" alone is 658 wide with the rail's room at its left: "listen" starts 329 - 58 left of
  // the row's centre.
  const Case cases[] = {
      {"room under the bar", {750, 40}, 400, false, {960 - 271, 108}, {}},
      {"bar near the bottom", {750, 900}, 400, false, {960 - 271, 490}, {}},
      {"bar near the bottom with two", {750, 900}, 400, true, {960 - 576, 490}, {960 + 34, 490}},
      {"bar at the left edge near the bottom", {0, 900}, 400, false, {58, 490}, {}},
      {"bar at the right edge", {1500, 40}, 400, false, {1920 - 600, 108}, {}},
      // 520 high: neither under nor over a bar in the middle, so beside it, on its right.
      {"a tall listen by a bar mid-screen", {750, 511}, 520, false, {1180 + 58, 511}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    windows = std::make_shared<RecordingWindows>();
    WindowApp fresh{core_app, *windows};
    windows->work_area = PhysicalRect{0, 0, 1920, 1080};
    place("main", c.bar.x, c.bar.y, 420, 58);
    place("listen", 0, 0, 600, c.listen_height);
    ASSERT_TRUE(dock_window_to_main(fresh, DockableWindow::listen, fresh.dock));
    if (c.with_context) {
      place("context", 0, 0, 600, 400);
      ASSERT_TRUE(dock_window_to_main(fresh, DockableWindow::context, fresh.dock));
    }
    const auto& listen = windows->window("listen");
    EXPECT_EQ(listen.position.x, c.listen.x);
    EXPECT_EQ(listen.position.y, c.listen.y);
    if (c.with_context) {
      EXPECT_EQ(windows->window("context").position.x, c.context.x);
      EXPECT_EQ(windows->window("context").position.y, c.context.y);
    }
    LogicalRect bar{double(c.bar.x), double(c.bar.y), 420, 58};
    for (const char* label : {"listen", "context"}) {
      if (!windows->exists(label)) continue;
      const auto& w = windows->window(label);
      EXPECT_FALSE(overlaps(
          bar, LogicalRect{double(w.position.x), double(w.position.y), double(w.size.width), double(w.size.height)}))
          << label;
    }
  }
}

TEST_F(DockLayout, OnlyDockedVisibleWindowsMove) {
  place("main", kMainX, 0, kMainW, kMainH);
  place("listen", 5, 5, 600, 400);
  place("context", 7, 7, 600, 400, false);
  set_docked(DockableWindow::context, true);
  windows->clear_log();
  // "listen" is visible but not docked, "context" docked but hidden: nothing moves.
  ASSERT_TRUE(layout_docked_windows(app, dock()));
  EXPECT_TRUE(windows->log().empty());
  EXPECT_EQ(windows->window("context").position.x, 7);
  EXPECT_TRUE(*dock().with([](DockState& s) { return s.is_docked(DockableWindow::context); }));
}

TEST_F(DockLayout, FailuresNameTheirCause) {
  EXPECT_EQ(layout_docked_windows(app, dock()).error(), "main window not found");

  place("main", kMainX, 0, kMainW, kMainH);
  place("listen", 0, 0, 600, 400);
  set_docked(DockableWindow::listen, true);
  windows->fail_request("monitor_work_area", "main");
  EXPECT_TRUE(layout_docked_windows(app, dock())) << "a failing monitor query only lifts the width limit";

  windows->fail_request("set_position", "listen");
  EXPECT_EQ(layout_docked_windows(app, dock()).error(), "set_position listen failed");
  EXPECT_TRUE(dock().lock()) << "the lock is released on failure";
}

TEST_F(DockLayout, APoisonedRecordRefusesTheLayout) {
  place("main", kMainX, 0, kMainW, kMainH);
  try {
    (void)dock().with([](DockState&) -> int { throw std::runtime_error("boom"); });
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(layout_docked_windows(app, dock()).error(), "poisoned lock: another task failed inside");
}

TEST_F(DockLayout, DockingAttachesToMainAndTheWindowThenFollowsIt) {
  place("main", kMainX, 0, kMainW, kMainH);
  place("listen", 0, 0, 600, 400);
  ASSERT_TRUE(dock_window_to_main(app, DockableWindow::listen, dock()));
  EXPECT_EQ(windows->window("listen").parent, "main");
  EXPECT_EQ(windows->window("listen").collection, kAttachedChildCollection);
  EXPECT_EQ(windows->window("listen").position.x, 929);  // 1200 - (600 + 58) / 2 + 58

  ASSERT_TRUE(windows->set_position("main", PhysicalPoint{kMainX + 40, 30}));
  EXPECT_EQ(windows->window("listen").position.x, 929 + 40);
  EXPECT_EQ(windows->window("listen").position.y, 110 + 30);
}

}  // namespace
}  // namespace vorn
