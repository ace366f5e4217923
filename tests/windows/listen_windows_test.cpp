/*
 * Tests the "listen" window and the windows that belong to it: the rail ("listenrail") and the
 * transcript ("listentranscript"). The first show builds a panel, docks it under "main" and
 * reports visibility to "main", as the chat windows do. Hiding takes the rail and transcript down
 * with it. Separate tests cover the rail's target rectangle for each mode, frames applied as
 * differences from the page's last known frame, keeping the rail on screen while listen is hidden,
 * and the commands through the dispatcher.
 */
#include "windows/listen_windows.h"

#include <future>

#include "core/dispatcher.h"
#include "lib/command_table.h"
#include "window_fixture.h"
#include "windows/panel_window.h"
#include "windows/window_primitives.h"

namespace vorn {
namespace {

using ListenWindows = WindowFixture;

// Builds the payload that visibility events carry: the window's label and whether it is now
// visible.
Json visibility(const char* label, bool visible) {
  return Json{{"window", label}, {"visible", visible}};
}

// "panel" and "notesrail" are placed so that the first show can be seen hiding them; only
// "panel"'s hiding is reported as an event.
TEST_F(ListenWindows, FirstOpeningBuildsAPanelShowsItAndDocksIt) {
  place("main", 600, 0, 1200, 100);
  place("panel", 0, 0, 10, 10);
  place("notesrail", 0, 0, 10, 10);
  ASSERT_TRUE(show_listen_window(app, dock()));

  const auto& listen = windows->window("listen");
  EXPECT_EQ(listen.window_spec.url, "vorn-app://localhost/#/listen");
  EXPECT_EQ(listen.window_spec.init_script, R"(window.location.hash = "#/listen";)");
  EXPECT_FALSE(listen.window_spec.visible);
  EXPECT_FALSE(listen.window_spec.resizable);
  EXPECT_FALSE(listen.window_spec.decorations);
  EXPECT_TRUE(listen.window_spec.transparent && listen.window_spec.always_on_top && listen.window_spec.title.empty());
  EXPECT_TRUE(listen.visible && listen.panel);
  EXPECT_EQ(listen.parent, "main");
  EXPECT_FALSE(windows->window("notesrail").visible);

  // Keeps the calls made on "listen" and the policy changes; the order matches the chat windows'
  // first show, from build through attach to the dock's final position.
  std::vector<std::string> first_show;
  for (const auto& line : windows->log())
    if (line.ends_with(" listen") || line.starts_with("policy")) first_show.push_back(line);
  EXPECT_EQ(first_show, (std::vector<std::string>{
                            "create listen", "set_position listen", "policy accessory", "make_transparent listen",
                            "make_panel listen", "set_collection listen", "show listen", "policy regular",
                            "on_event listen", "show listen", "attach listen", "set_collection listen",
                            "set_always_on_top listen", "set_position listen"}));

  auto sent = events.events();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].payload, visibility("panel", false));
  EXPECT_EQ(sent[1].payload, visibility("listen", true));
  EXPECT_EQ(sent[1].window, "main");
  EXPECT_TRUE(*dock().with([](DockState& s) { return s.is_docked(DockableWindow::listen); }));
}

// The rail is attached under "listen". The transcript takes listen's 400 height.
TEST_F(ListenWindows, ClosingHidesTheFamilyAndReopeningDocksAgain) {
  place("main", 600, 0, 1200, 100);
  ASSERT_TRUE(show_listen_window(app, dock()));
  ASSERT_TRUE(open_listen_rail_window(app));
  ASSERT_TRUE(open_listen_transcript_window(app));
  EXPECT_EQ(windows->window("listenrail").parent, "listen");
  EXPECT_EQ(windows->window("listentranscript").size.height, 400);
  events.clear();

  // One hide takes down all three windows, but only listen's own hidden event is sent.
  ASSERT_TRUE(hide_listen_window(app, dock()));
  for (const char* label : {"listen", "listenrail", "listentranscript"}) EXPECT_FALSE(windows->window(label).visible);
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0].payload, visibility("listen", false));

  // Dragged out of the dock meanwhile: the reopening docks it again.
  set_docked(DockableWindow::listen, false);
  (void)windows->set_parent("listen", std::nullopt);
  events.clear();
  ASSERT_TRUE(show_listen_window(app, dock()));
  EXPECT_EQ(windows->window("listen").parent, "main");
  EXPECT_EQ(events.events().back().payload, visibility("listen", true));
  // Closing the rail and the transcript sends no further events, so the count stays at the one
  // visible event.
  close_listen_rail_window(app);
  close_listen_transcript_window(app);
  EXPECT_EQ(events.events().size(), 1u);
}

// As for the chat windows: a failed layout still leaves the screen and the pages in step.
TEST_F(ListenWindows, AFailedLayoutOnCloseStillReportsListenHiddenAndHidesItsFamily) {
  // No "main" is placed, so the layout fails, yet all three windows are hidden and one hidden
  // event is sent.
  for (const char* label : {"listen", "listenrail", "listentranscript"}) place(label, 0, 0, 600, 400);
  auto closed = hide_listen_window(app, dock());
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(), "main window not found");
  for (const char* label : {"listen", "listenrail", "listentranscript"}) EXPECT_FALSE(windows->window(label).visible);
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0].payload, visibility("listen", false));
}

TEST_F(ListenWindows, RailTargetRectanglesPerMode) {
  // Before "listen" exists, every mode yields no rectangle.
  for (int m = 0; m < 5; ++m) EXPECT_FALSE(get_listen_rail_target_rect(app, RailMode(m)));
  place("listen", 500, 300, 600, 400);
  struct Case {
    RailMode mode;
    LogicalRect rect;
  };
  // Listen spans 500..1100 × 300..700 in logical units. Compact is 48 wide at 500 - 48 - 10 = 442,
  // 230 high, centred at 300 + 85 = 385. Transcript and translate are 320 wide at 170 and full
  // height; history is 360 wide at 130. Context has listen's x, y and width, with a height of 420.
  const Case cases[] = {
      {RailMode::compact, {442, 385, 48, 230}},    {RailMode::transcript, {170, 300, 320, 400}},
      {RailMode::translate, {170, 300, 320, 400}}, {RailMode::history, {130, 300, 360, 400}},
      {RailMode::context, {500, 300, 600, 420}},
  };
  for (double scale : {1.0, 2.0}) {
    windows->scale = scale;
    // At scale 2 the physical frame doubles, and the rectangles must come out the same in logical
    // units.
    windows->window("listen").position = {int(500 * scale), int(300 * scale)};
    windows->window("listen").size = {int(600 * scale), int(400 * scale)};
    for (const auto& c : cases) {
      auto rect = get_listen_rail_target_rect(app, c.mode);
      ASSERT_TRUE(rect);
      EXPECT_EQ(std::tie(rect->x, rect->y, rect->width, rect->height),
                std::tie(c.rect.x, c.rect.y, c.rect.width, c.rect.height))
          << int(c.mode) << " at scale " << scale;
    }
  }
  // Without a readable height the wide rails fall back to 230; compact needs it.
  windows->fail_request("inner_size", "listen");
  // If listen's height cannot be read, the history rail is still given, at 230 high; compact has
  // no fallback.
  EXPECT_EQ(get_listen_rail_target_rect(app, RailMode::history)->height, 230);
  EXPECT_FALSE(get_listen_rail_target_rect(app, RailMode::compact));
}

TEST_F(ListenWindows, RailModesReadOnlyTheirFiveNames) {
  // Rail modes are read from JSON strings, and an unknown name fails with a message that lists all
  // five accepted names.
  EXPECT_EQ(*read_json<RailMode>(Json("translate")), RailMode::translate);
  auto bad = read_json<RailMode>(Json("wide"));
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("`compact`, `transcript`, `context`, `history`, `translate`"), std::string::npos);
}

TEST_F(ListenWindows, AtomicFrameAppliesOnlyThePagesDifferences) {
  place("listenrail", 100, 200, 48, 230);
  // The arguments are fromX, fromY, fromHeight, x, y, width, height. Only the width differs from
  // the "from" values here, so the position stays at 100,200.
  ASSERT_TRUE(set_window_frame_on_main(app, "listenrail", {10, 20, 230, 10, 20, 320, 230}));
  EXPECT_EQ(windows->window("listenrail").position.x, 100);
  EXPECT_EQ(windows->window("listenrail").position.y, 200);
  EXPECT_EQ(windows->window("listenrail").size.width, 320);
  // y moves from 20 to 40, a difference of +20, so the window moves from 200 to 220 while x stays.
  ASSERT_TRUE(set_window_frame_on_main(app, "listenrail", {10, 20, 230, 10, 40, 320, 230}));
  EXPECT_EQ(windows->window("listenrail").position.y, 220);
  // An unknown label fails with a not-found error.
  EXPECT_EQ(set_window_frame_on_main(app, "gone", {}).error(), "window `gone` not found");
}

TEST_F(ListenWindows, HidingListenCanKeepTheRailOnScreen) {
  place("listen", 0, 0, 600, 400);
  place("listenrail", 0, 0, 48, 230);
  // The rail is attached under "listen" first, so hiding listen must detach it.
  attach_child_window(app, "listen", "listenrail");
  // Hiding listen this way leaves the rail visible but detached and out of any collection (0).
  // Showing listen attaches the rail again, and neither step sends an event.
  set_listen_window_visible(app, false);
  EXPECT_FALSE(windows->window("listen").visible);
  EXPECT_TRUE(windows->window("listenrail").visible);
  EXPECT_EQ(windows->window("listenrail").parent, std::nullopt);
  EXPECT_EQ(windows->window("listenrail").collection, 0u);
  set_listen_window_visible(app, true);
  EXPECT_EQ(windows->window("listenrail").parent, "listen");
  EXPECT_TRUE(events.events().empty());
}

TEST_F(ListenWindows, TranscriptWithoutListenIsATallDefaultWindow) {
  // With no "listen" to size it by, the transcript opens alone at 320 × 420 with no parent.
  ASSERT_TRUE(open_listen_transcript_window(app));
  const auto& t = windows->window("listentranscript");
  EXPECT_EQ(t.size.width, 320);
  EXPECT_EQ(t.size.height, 420);
  EXPECT_EQ(t.parent, std::nullopt);
  EXPECT_TRUE(t.visible);
}

// A failed build returns the error, and no event is sent.
TEST_F(ListenWindows, ABuildFailureReachesTheCaller) {
  windows->fail_request("create", "listen");
  EXPECT_EQ(show_listen_window(app, dock()).error(), "create listen failed");
  EXPECT_TRUE(events.events().empty());
}

TEST_F(ListenWindows, CommandsThroughTheDispatcher) {
  Dispatcher dispatcher(core_app, kCommandTable);
  register_window_commands(dispatcher, app);
  // Calls are sent as if from "listenrail". Each one fills a shared promise through its callback
  // and blocks on the future.
  auto call = [&](const char* name, Json args) {
    auto answer = std::make_shared<std::promise<Result<Json>>>();
    auto future = answer->get_future();
    CommandCall c{name, std::move(args), false, "listenrail"};
    EXPECT_TRUE(dispatcher.invoke(std::move(c), [answer](Result<Json> r) { answer->set_value(std::move(r)); }));
    return future.get();
  };
  // Before anything opens, no window is docked.
  EXPECT_EQ(*call("dock_get_state", Json::object()), (Json{{"context", false}, {"input", false}, {"listen", false}}));
  place("main", 600, 0, 1200, 100);
  EXPECT_EQ(*call("open_listen_window", Json::object()), Json(nullptr));
  EXPECT_EQ(call("dock_get_state", Json::object())->dump(), R"({"context":false,"input":false,"listen":true})");
  // Docked alone, listen's row is 58 + 600 wide and centred on 1200, so listen is at 871 + 58 =
  // 929 and y 110. Context mode keeps that frame with a height of 420.
  EXPECT_EQ(*call("get_listen_rail_target_rect", {{"content", "context"}}),
            (Json{{"x", 929.0}, {"y", 110.0}, {"width", 600.0}, {"height", 420.0}}));
  // "notes" is not a dockable window, so the argument is rejected before the command runs.
  EXPECT_EQ(call("dock_drag_move", {{"window", "notes"}, {"mouseX", 1}, {"mouseY", 1}})
                .error()
                .find("invalid args `window` for command `dock_drag_move`"),
            0u);
  // The frame command applies to the calling window, "listenrail", which was never built.
  EXPECT_EQ(call("set_window_frame_atomic",
                 {{"fromX", 0}, {"fromY", 0}, {"fromHeight", 1}, {"x", 0}, {"y", 0}, {"width", 1}, {"height", 1}})
                .error(),
            "window `listenrail` not found");
  EXPECT_EQ(call("dock_reflow", Json::object()), Result<Json>(Json(nullptr)));
}

}  // namespace
}  // namespace vorn
