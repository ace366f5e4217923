#include "windows/dock_layout.h"

#include "window_fixture.h"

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
    if (row.work_width) windows->work_area = PhysicalRect{0, 0, *row.work_width, 1000};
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
