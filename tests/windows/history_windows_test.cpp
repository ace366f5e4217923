/*
 * Tests open_history_window for the "inputhistory" and "contexthistory" windows against the
 * recording window system of WindowFixture. Each test places parent windows with place(), opens a
 * history window by its kind constant, then reads back the window records, the call log and the
 * recorded events. The kind goes into the init script on the first build ("ask" for input,
 * "vision" for context) and comes as a "conversationhistory:show" event only when the window is
 * shown again. The history window sits left of its parent, follows its moves and height, and steps
 * aside from docked windows.
 */
#include "windows/history_windows.h"

#include "window_fixture.h"
#include "windows/dock_layout.h"
#include "windows/placement.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

using HistoryWindows = WindowFixture;

// Keeps only the "conversationhistory:show" events, in the order they were sent, so that other
// events do not disturb the checks.
std::vector<RecordedEvent> shows(const RecordingEvents& events) {
  std::vector<RecordedEvent> out;
  for (const auto& e : events.events())
    if (e.name == "conversationhistory:show") out.push_back(e);
  return out;
}

// The cases give a width of 320 logical, a gap of 10 and a height capped at 500. Parent at x 1000:
// x = 1000 - 320 - 10 = 670. Height 900 is capped to 500. At scale 2 every length doubles, so x =
// 2000 - 640 - 20 = 1340 and the height is 800.
TEST_F(HistoryWindows, FirstOpeningPlacesItLeftOfItsParentWithTheParentsHeight) {
  struct Case {
    const char* name;
    double scale;
    PhysicalRect parent;
    PhysicalPoint at;  // physical
    PhysicalSize size;
  };
  const Case cases[] = {
      {"parent 600 x 400", 1, {1000, 500, 600, 400}, {670, 500}, {320, 400}},
      {"parent taller than 500", 1, {1000, 500, 600, 900}, {670, 500}, {320, 500}},
      {"parent at scale 2", 2, {2000, 1000, 1200, 800}, {1340, 1000}, {640, 800}},
  };
  // Each case destroys both windows so that the history window is built anew under a freshly
  // placed parent, and clears events so that the last check sees only this case.
  for (const auto& c : cases) {
    for (const char* label : {"input", "inputhistory"}) {
      if (windows->exists(label)) {
        ASSERT_TRUE(windows->destroy(label));
      }
    }
    events.clear();
    windows->scale = c.scale;
    place("input", c.parent.x, c.parent.y, c.parent.width, c.parent.height);
    ASSERT_TRUE(open_history_window(app, kInputHistory)) << c.name;
    const auto& w = windows->window("inputhistory");
    EXPECT_EQ(w.window_spec.url, "vorn-app://localhost/#/inputhistory") << c.name;
    EXPECT_EQ(w.window_spec.init_script,
              R"(window.location.hash = "#/inputhistory"; window.__conversationHistoryInitialType = "ask";)");
    EXPECT_TRUE(w.visible && w.panel) << c.name;
    EXPECT_EQ(w.parent, "input") << c.name;
    EXPECT_EQ(w.position.x, c.at.x) << c.name;
    EXPECT_EQ(w.position.y, c.at.y) << c.name;
    EXPECT_EQ(w.size.width, c.size.width) << c.name;
    EXPECT_EQ(w.size.height, c.size.height) << c.name;
    // A new window gets its kind from its script, not from an event; history windows send no visibility.
    EXPECT_TRUE(events.events().empty()) << c.name;
  }
}

// No "context" window is placed, so there is no parent to measure: the default 320 x 500 size
// stays and no position is ever set.
TEST_F(HistoryWindows, WithoutItsParentItIsLeftWhereTheShellPutsItAndAttachedToNothing) {
  ASSERT_TRUE(open_history_window(app, kContextHistory));
  const auto& w = windows->window("contexthistory");
  EXPECT_EQ(w.window_spec.init_script,
            R"(window.location.hash = "#/contexthistory"; window.__conversationHistoryInitialType = "vision";)");
  EXPECT_EQ(w.size.width, 320);
  EXPECT_EQ(w.size.height, 500);
  EXPECT_FALSE(w.parent);
  EXPECT_EQ(std::count(windows->log().begin(), windows->log().end(), "set_position contexthistory"), 0);
  EXPECT_TRUE(w.visible);
}

// Each window hears its own kind when shown again; the other history window hears nothing meant for it.
TEST_F(HistoryWindows, ReopeningSendsTheKindToThatWindowOnly) {
  // The first opening of both windows sends no show event, because on a build the kind travels in
  // the init script.
  place("input", 1000, 500, 600, 400);
  place("context", 1000, 1000, 600, 300);
  ASSERT_TRUE(open_history_window(app, kInputHistory));
  ASSERT_TRUE(open_history_window(app, kContextHistory));
  EXPECT_TRUE(shows(events).empty());

  // The window is hidden, its parent is moved and shrunk, and the window itself is moved to 0,0,
  // so that the reopening must place it again from the parent's new frame.
  hide_window_by_label(app, "contexthistory");
  ASSERT_TRUE(windows->set_position("context", PhysicalPoint{800, 900}));
  ASSERT_TRUE(windows->set_size("context", PhysicalSize{600, 250}));
  ASSERT_TRUE(windows->set_position("contexthistory", PhysicalPoint{0, 0}));
  ASSERT_TRUE(open_history_window(app, kContextHistory));
  const auto& w = windows->window("contexthistory");
  EXPECT_TRUE(w.visible);
  // 800 - 320 - 10 puts it left of the moved parent; the height follows the parent's 250.
  EXPECT_EQ(w.position.x, 800 - 330);
  EXPECT_EQ(w.position.y, 900);
  EXPECT_EQ(w.size.height, 250);

  // "inputhistory" was never hidden, yet opening it again still sends its kind.
  ASSERT_TRUE(open_history_window(app, kInputHistory));
  auto sent = shows(events);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].window, "contexthistory");
  EXPECT_EQ(sent[0].payload, Json("vision"));
  EXPECT_EQ(sent[1].window, "inputhistory");
  EXPECT_EQ(sent[1].payload, Json("ask"));
  EXPECT_EQ(events.events().size(), 2u);
}

// Each resize of the parent copies its height up to 500 and keeps the width at 320: 300 stays 300,
// and 800 becomes 500.
TEST_F(HistoryWindows, ItFollowsItsParentsMovesAndHeight) {
  place("input", 1000, 500, 600, 400);
  ASSERT_TRUE(open_history_window(app, kInputHistory));
  const auto& w = windows->window("inputhistory");

  ASSERT_TRUE(windows->set_size("input", LogicalSize{600, 300}));
  windows->fire("input", WindowEventKind::resized);
  EXPECT_EQ(w.size.width, 320);
  EXPECT_EQ(w.size.height, 300);
  ASSERT_TRUE(windows->set_size("input", LogicalSize{600, 800}));
  windows->fire("input", WindowEventKind::resized);
  EXPECT_EQ(w.size.height, 500);

  // Other events of the parent leave the size alone; a move carries the history window along.
  ASSERT_TRUE(windows->set_size("input", LogicalSize{600, 200}));
  // The log is cleared so that the count sees only calls caused by the moved and focused events.
  windows->clear_log();
  windows->fire("input", WindowEventKind::moved);
  windows->fire("input", WindowEventKind::focused);
  EXPECT_EQ(std::count(windows->log().begin(), windows->log().end(), "set_size inputhistory"), 0);
  // Moving the parent carries the window along: 1100 - 320 - 10 = 770, at the parent's y.
  ASSERT_TRUE(windows->set_position("input", PhysicalPoint{1100, 450}));
  EXPECT_EQ(w.position.x, 770);
  EXPECT_EQ(w.position.y, 450);

  // A failed query of the parent leaves the size as it was.
  windows->fail_request("inner_size", "input");
  windows->fire("input", WindowEventKind::resized);
  EXPECT_EQ(w.size.height, 500);
}

// Left of its parent is where a docked neighbour stands: the history window goes where nothing of the
// session nor the bar is, and comes back there after the row is laid out again.
TEST_F(HistoryWindows, ItNeverCoversTheBarOrAnotherWindowOfTheSession) {
  windows->work_area = PhysicalRect{0, 0, 1920, 1080};
  place("main", 750, 40, 420, 58);
  for (const char* label : {"context", "input"}) place(label, 0, 0, 600, 400);
  ASSERT_TRUE(dock_window_to_main(app, DockableWindow::context, dock()));
  ASSERT_TRUE(dock_window_to_main(app, DockableWindow::input, dock()));
  // Docking puts "context" left of "input" in a row under "main", which leaves no room for the
  // history window at the left of "input".
  ASSERT_EQ(windows->window("input").position.x, 965);  // "context" at 355..955, "input" at 965..1565

  ASSERT_TRUE(open_history_window(app, kInputHistory));
  const auto& history = windows->window("inputhistory");
  // 1565 + 10 gap; y 108 = 40 + 58 + 10, the row's top under "main"; the height copies "input"'s
  // 400.
  EXPECT_EQ(history.position.x, 1575);  // right of "input"
  EXPECT_EQ(history.position.y, 108);
  EXPECT_EQ(history.size.height, 400);

  // "listen" joins the row: right of "input" is off the area now, so below it.
  place("listen", 0, 0, 600, 400);
  ASSERT_TRUE(dock_window_to_main(app, DockableWindow::listen, dock()));
  const auto& input = windows->window("input");
  // With "listen" in the row, the right side leaves the work area, so the window is centred under
  // "input" (300 - 160 is half of 600 minus half of 320) and placed 10 below its 400 height.
  EXPECT_EQ(history.position.x, input.position.x + 300 - 160);
  EXPECT_EQ(history.position.y, 108 + 400 + 10);
  // Builds a rectangle straight from the physical values, which is enough for comparing overlaps
  // among windows on the same scale.
  auto frame = [&](std::string_view label) {
    const auto& w = windows->window(label);
    return LogicalRect{double(w.position.x), double(w.position.y), double(w.size.width), double(w.size.height)};
  };
  for (const char* label : {"main", "listen", "context", "input"})
    EXPECT_FALSE(overlaps(frame("inputhistory"), frame(label))) << label;
}

// A failed build returns the window system's error and leaves no window behind.
TEST_F(HistoryWindows, ABuildFailureReachesTheCaller) {
  windows->fail_request("create", "inputhistory");
  EXPECT_EQ(open_history_window(app, kInputHistory).error(), "create inputhistory failed");
  EXPECT_FALSE(windows->exists("inputhistory"));
}

}  // namespace
}  // namespace vorn
