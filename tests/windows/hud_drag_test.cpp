#include "windows/hud_drag.h"

#include <climits>
#include <future>

#include "core/dispatcher.h"
#include "lib/command_table.h"
#include "window_fixture.h"
#include "windows/dock_layout.h"
#include "windows/overlay_windows.h"

namespace vorn {
namespace {

struct HudDrag : WindowFixture {
  HudDragState& drag() { return app.hud_drag; }
  PhysicalPoint main_at() const { return windows->window("main").position; }
};

TEST_F(HudDrag, MainKeepsThePointersOffsetAndTakesItsChildrenAlong) {
  place("main", 800, 480, 840, 116);
  place("listen", 700, 606, 600, 400);
  ASSERT_TRUE(windows->set_parent("listen", std::string("main")));
  ASSERT_TRUE(hud_drag_start(app, drag(), 1000, 500));
  EXPECT_EQ(drag().with([](auto& o) { return o; }).value()->x, 200);
  ASSERT_TRUE(hud_drag_move(app, drag(), 1100.6, 540.4));
  EXPECT_EQ(main_at().x, 901);
  EXPECT_EQ(main_at().y, 520);
  EXPECT_EQ(windows->window("listen").position.x, 801);
  EXPECT_EQ(windows->window("listen").position.y, 646);
}

TEST_F(HudDrag, PositionsRoundHalvesAwayFromZeroAndSaturate) {
  struct Case {
    double mouse;
    int x;
  };
  place("main", 0, 0, 840, 116);
  ASSERT_TRUE(hud_drag_start(app, drag(), 0, 0));
  for (auto c : {Case{900.5, 901}, Case{-0.5, -1}, Case{0.49, 0}, Case{3e9, INT_MAX}, Case{-3e9, INT_MIN},
                 Case{std::nan(""), 0}}) {
    SCOPED_TRACE(c.mouse);
    ASSERT_TRUE(hud_drag_move(app, drag(), c.mouse, 7));
    EXPECT_EQ(main_at().x, c.x);
    EXPECT_EQ(main_at().y, 7);
  }
}

TEST_F(HudDrag, MovesOutsideADragMoveNothing) {
  place("main", 10, 20, 840, 116);
  ASSERT_TRUE(hud_drag_move(app, drag(), 500, 500));
  ASSERT_TRUE(hud_drag_end(app, drag()));
  ASSERT_TRUE(hud_drag_start(app, drag(), 15, 25));
  ASSERT_TRUE(hud_drag_start(app, drag(), 20, 30));  // a second start replaces the offset
  ASSERT_TRUE(hud_drag_move(app, drag(), 30, 40));
  EXPECT_EQ(main_at().x, 20);
  ASSERT_TRUE(hud_drag_end(app, drag()));
  ASSERT_TRUE(hud_drag_move(app, drag(), 500, 500));
  EXPECT_EQ(main_at().x, 20);
  EXPECT_EQ(main_at().y, 30);
}

TEST_F(HudDrag, FailuresLeaveTheDragAsItWas) {
  EXPECT_EQ(hud_drag_start(app, drag(), 1, 1).error(), "main window not found");
  EXPECT_FALSE(*drag().with([](auto& o) { return o.has_value(); }));
  place("main", 0, 0, 840, 116);
  ASSERT_TRUE(hud_drag_start(app, drag(), 5, 5));
  windows->fail_request("set_position", "main");
  EXPECT_EQ(hud_drag_move(app, drag(), 50, 50).error(), "set_position main failed");
  windows->allow_request("set_position", "main");
  ASSERT_TRUE(windows->destroy("main"));
  EXPECT_EQ(hud_drag_move(app, drag(), 50, 50).error(), "main window not found");
  EXPECT_TRUE(*drag().with([](auto& o) { return o.has_value(); }));

  EXPECT_THROW((void)drag().with([](auto&) -> int { throw std::runtime_error("inside"); }), std::runtime_error);
  place("main", 0, 0, 840, 116);
  for (auto status : {hud_drag_start(app, drag(), 1, 1), hud_drag_move(app, drag(), 1, 1), hud_drag_end(app, drag())})
    EXPECT_EQ(status.error(), kPoisonedLock);
}

// A page's screen position of the pointer is off while its window moves under it: where the desktop
// tells where the pointer is, the bar follows that, from the offset the page saw at the press.
TEST_F(HudDrag, TheBarFollowsTheDesktopsPointerFromTheOffsetAtThePress) {
  WindowApp desk{core_app, *windows, windows.get()};
  place("main", 800, 480, 420, 58);
  ASSERT_TRUE(hud_drag_start(desk, desk.hud_drag, 1000, 500));
  windows->pointer = PhysicalPoint{1060, 540};
  ASSERT_TRUE(hud_drag_move(desk, desk.hud_drag, 1120, 580));  // one step ahead of the pointer
  EXPECT_EQ(main_at().x, 860);
  EXPECT_EQ(main_at().y, 520);
  windows->pointer.reset();  // a display without a pointer: the page's position
  ASSERT_TRUE(hud_drag_move(desk, desk.hud_drag, 1120, 580));
  EXPECT_EQ(main_at().x, 920);
  ASSERT_TRUE(hud_drag_end(desk, desk.hud_drag));
}

// While the pointer is on the bar's monitor the bar stays whole on its work area; a pointer on another
// monitor takes it over there.
TEST_F(HudDrag, TheBarStaysWholeOnTheWorkAreaOfItsMonitor) {
  struct Case {
    const char* what;
    double x, y;  // the pointer, 10 right and 5 below the bar's corner at the press
    PhysicalPoint bar;
  };
  const Case cases[] = {
      {"inside", 900, 600, {890, 595}},
      {"past the top left, over the desktop's top panel", 5, 2, {0, 27}},
      {"past the bottom right", 1915, 1079, {1500, 1080 - 58}},
      {"on a monitor to the right", 2500, 300, {2490, 295}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    windows->work_area = PhysicalRect{0, 27, 1920, 1053};
    place("main", 750, 500, 420, 58);
    ASSERT_TRUE(hud_drag_start(app, drag(), 760, 505));
    ASSERT_TRUE(hud_drag_move(app, drag(), c.x, c.y));
    EXPECT_EQ(main_at().x, c.bar.x);
    EXPECT_EQ(main_at().y, c.bar.y);
  }
}

// Docked windows and the overlay ride along with the bar while it moves; once it is let go they are laid
// out again by where it stands, and the bar is back whole on the work area.
TEST_F(HudDrag, AtTheEndOfADragTheWindowsByTheBarTakeTheirPlacesAgain) {
  windows->work_area = PhysicalRect{0, 0, 1920, 1080};
  place("main", 750, 900, 420, 58);
  place("listen", 0, 0, 600, 400);
  ASSERT_TRUE(dock_window_to_main(app, DockableWindow::listen, dock()));
  ASSERT_EQ(windows->window("listen").position.y, 490);  // over the bar near the bottom

  ASSERT_TRUE(hud_drag_start(app, drag(), 760, 905));
  ASSERT_TRUE(hud_drag_move(app, drag(), 760, 45));
  EXPECT_EQ(windows->window("listen").position.y, 490 - 860);  // carried along, off the screen
  ASSERT_TRUE(hud_drag_end(app, drag()));
  EXPECT_EQ(main_at().y, 40);
  EXPECT_EQ(windows->window("listen").position.y, 108);  // under the bar again

  ASSERT_TRUE(open_panel_window_impl(app, app.overlay_memory));
  EXPECT_EQ(windows->window("panel").position.y, 108);
  ASSERT_TRUE(hud_drag_start(app, drag(), 760, 45));
  ASSERT_TRUE(hud_drag_move(app, drag(), 760, 905));
  ASSERT_TRUE(hud_drag_end(app, drag()));
  EXPECT_EQ(windows->window("panel").position.x, 510);
  EXPECT_EQ(windows->window("panel").position.y, 290);  // over the bar, whole

  // A bar left off the area some other way comes back when the windows by it are laid out again.
  ASSERT_TRUE(windows->set_position("main", PhysicalPoint{750, -52}));
  follow_the_bar(app);
  EXPECT_EQ(main_at().y, 0);
  EXPECT_EQ(windows->window("panel").position.y, 68);
}

TEST_F(HudDrag, TransparencyAppliesToMainWhenItExists) {
  apply_transparency(app);
  EXPECT_TRUE(windows->log().empty());
  place("main", 0, 0, 840, 116);
  windows->window("main").transparent = false;
  apply_transparency(app);
  EXPECT_TRUE(windows->window("main").transparent);
}

// The page side sends these names and keys (frontend/src/bridge/api/dockApi.ts, windowApi.ts).
TEST_F(HudDrag, CommandsThroughTheDispatcher) {
  Dispatcher dispatcher(core_app, kCommandTable);
  register_window_commands(dispatcher, app);
  auto call = [&](const char* name, Json args) {
    auto answer = std::make_shared<std::promise<Result<Json>>>();
    auto future = answer->get_future();
    EXPECT_TRUE(dispatcher.invoke(CommandCall{name, std::move(args), false, "main"},
                                  [answer](Result<Json> r) { answer->set_value(std::move(r)); }));
    return future.get();
  };
  place("main", 100, 50, 420, 58);
  EXPECT_EQ(*call("hud_drag_start", {{"mouseX", 110}, {"mouseY", 60}}), Json(nullptr));
  EXPECT_EQ(*call("hud_drag_move", {{"mouseX", 210}, {"mouseY", 65}}), Json(nullptr));
  EXPECT_EQ(*call("hud_drag_end", Json::object()), Json(nullptr));
  EXPECT_EQ(main_at().x, 200);
  EXPECT_EQ(call("hud_drag_move", {{"mouseX", "1"}, {"mouseY", 1}}).error().find("invalid args `mouseX`"), 0u);
  EXPECT_EQ(call("open_hub_brightness_window", Json::object()).error().find("invalid args `contentCenterY`"), 0u);
  EXPECT_EQ(*call("apply_transparency", Json::object()), Json(nullptr));

  EXPECT_EQ(*call("open_panel_window", Json::object()), Json(nullptr));
  EXPECT_TRUE(windows->window("panel").visible);
  EXPECT_EQ(*call("open_notes_window", Json::object()), Json(nullptr));
  EXPECT_EQ(*call("open_notes_rail_window", Json::object()), Json(nullptr));
  EXPECT_EQ(windows->window("notesrail").parent, "notes");
  EXPECT_EQ(*call("close_notes_window", Json::object()), Json(nullptr));
  EXPECT_FALSE(windows->window("notes").visible || windows->window("notesrail").visible);
  EXPECT_EQ(*call("close_panel_window", Json::object()), Json(nullptr));
  EXPECT_EQ(*call("open_help_window", Json::object()), Json(nullptr));
  EXPECT_TRUE(windows->window("help").visible);
  EXPECT_EQ(*call("open_help_window", Json::object()), Json(nullptr));
  EXPECT_FALSE(windows->window("help").visible);
  EXPECT_EQ(*call("open_hub_brightness_window", {{"contentCenterY", 29}}), Json(nullptr));
  EXPECT_EQ(*call("close_hub_brightness_window", Json::object()), Json(nullptr));
  EXPECT_FALSE(windows->window("hubbrightness").visible);
}

}  // namespace
}  // namespace vorn
