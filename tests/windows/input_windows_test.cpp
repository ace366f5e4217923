/*
 * Runs the same tests for the "input" and "context" chat windows, then checks how docked chat
 * windows share rows under "main" and how their commands reach the dispatcher. The Chat table
 * pairs each window with its history window, its dock entry and its show and hide functions, so
 * that one parameterised body covers both. Tests place windows in the recording fixture, call a
 * show or hide function with the shared dock state, and compare the window records, the call log,
 * the captured log lines and the visibility events sent to "main". Hiding reports the window
 * hidden even when the layout fails afterwards.
 */
#include "windows/input_windows.h"

#include <future>

#include "core/dispatcher.h"
#include "lib/command_table.h"
#include "shortcuts/log_capture.h"
#include "window_fixture.h"
#include "windows/listen_windows.h"

namespace vorn {
namespace {

// Builds the payload that visibility events carry: the window's label and whether it is now
// visible.
Json visibility(std::string_view label, bool visible) {
  return Json{{"window", label}, {"visible", visible}};
}

// The same behaviour for both chat windows.
struct Chat {
  // label is the chat window; history is the history window that closing it must hide too.
  std::string label, history;
  DockableWindow dockable;
  // Both functions share one signature, so either window's entry points fit the table. For
  // "context" the show function is open_context_window_impl.
  Status (*show)(App&, SharedDockState&);
  Status (*hide)(App&, SharedDockState&);
};

// gtest calls this to print a parameter in failure messages, showing just the window label.
void PrintTo(const Chat& chat, std::ostream* out) {
  *out << chat.label;
}

const Chat kChats[] = {
    {"input", "inputhistory", DockableWindow::input, show_input_window, hide_input_window},
    {"context", "contexthistory", DockableWindow::context, open_context_window_impl, hide_context_window},
};

// chat is bound from GetParam when the fixture is built. docked() reads the dock state through
// with() and dereferences the result, so a failed read would break the test there.
struct ChatWindows : WindowFixture, ::testing::WithParamInterface<Chat> {
  const Chat& chat = GetParam();
  bool docked() {
    return *dock().with([&](DockState& s) { return s.is_docked(chat.dockable); });
  }
};

// "main" spans 600..1800, so its centre is 1200; the chat window is 600 wide, so x = 1200 - 300 =
// 900, and y = 0 + 100 + 10 = 110. "notes" and "notesrail" are placed only to prove that the first
// show hides them.
TEST_P(ChatWindows, FirstOpeningBuildsAPanelCentredAndDockedUnderMain) {
  place("main", 600, 0, 1200, 100);
  place("notes", 0, 0, 10, 10);
  place("notesrail", 0, 0, 10, 10);
  ASSERT_TRUE(chat.show(app, dock()));

  const auto& w = windows->window(chat.label);
  EXPECT_EQ(w.window_spec.url, "vorn-app://localhost/#/" + chat.label);
  EXPECT_EQ(w.window_spec.init_script, "window.location.hash = \"#/" + chat.label + "\";");
  EXPECT_EQ(w.window_spec.width, 600);
  EXPECT_EQ(w.window_spec.height, 400);
  EXPECT_FALSE(w.window_spec.visible || w.window_spec.resizable || w.window_spec.decorations);
  EXPECT_TRUE(w.visible && w.panel);
  EXPECT_EQ(w.parent, "main");
  // Centred under "main", 10 below it, both by the first show and by the dock.
  EXPECT_EQ(w.position.x, 600 + 600 - 300);
  EXPECT_EQ(w.position.y, 110);
  EXPECT_TRUE(docked());
  EXPECT_FALSE(windows->window("notes").visible);
  EXPECT_FALSE(windows->window("notesrail").visible);

  // Keeps the calls made on this window and the activation policy changes. The expected order is:
  // build, position, policy "accessory" around the panel setup, first show, policy back to
  // "regular", event hook, show again, attach under "main", collection, always on top, and the
  // dock's final position.
  std::vector<std::string> first_show;
  for (const auto& line : windows->log())
    if (line.ends_with(" " + chat.label) || line.starts_with("policy")) first_show.push_back(line);
  const std::string l = " " + chat.label;
  EXPECT_EQ(first_show,
            (std::vector<std::string>{"create" + l, "set_position" + l, "policy accessory", "make_transparent" + l,
                                      "make_panel" + l, "set_collection" + l, "show" + l, "policy regular",
                                      "on_event" + l, "show" + l, "attach" + l, "set_collection" + l,
                                      "set_always_on_top" + l, "set_position" + l}));
  // Exactly two events: "notes" reported hidden, then this window reported visible, both sent to
  // "main".
  auto sent = events.events();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].payload, visibility("notes", false));
  EXPECT_EQ(sent[1].payload, visibility(chat.label, true));
  EXPECT_EQ(sent[1].window, "main");
}

// The history window is placed after the first show, so that the hide can be seen taking it down
// too.
TEST_P(ChatWindows, ClosingHidesItsHistoryAndReopeningDocksAgain) {
  place("main", 600, 0, 1200, 100);
  ASSERT_TRUE(chat.show(app, dock()));
  place(chat.history, 0, 0, 320, 400);
  events.clear();

  ASSERT_TRUE(chat.hide(app, dock()));
  EXPECT_FALSE(windows->window(chat.label).visible);
  EXPECT_FALSE(windows->window(chat.history).visible);
  EXPECT_TRUE(docked());  // closing keeps its place in the dock
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0].payload, visibility(chat.label, false));
  EXPECT_EQ(events.events()[0].window, "main");

  // Dragged out of the dock and moved away meanwhile: the reopening docks it again, in its place.
  set_docked(chat.dockable, false);
  // The window is detached and moved away so that the reopening must attach it and re-dock it at
  // 900,110.
  ASSERT_TRUE(windows->set_parent(chat.label, std::nullopt));
  ASSERT_TRUE(windows->set_position(chat.label, LogicalPoint{5, 5}));
  events.clear();
  windows->clear_log();
  ASSERT_TRUE(chat.show(app, dock()));
  const auto& w = windows->window(chat.label);
  EXPECT_TRUE(w.visible);
  EXPECT_EQ(w.parent, "main");
  EXPECT_EQ(w.position.x, 900);
  EXPECT_EQ(w.position.y, 110);
  EXPECT_TRUE(docked());
  EXPECT_FALSE(windows->window(chat.history).visible);
  EXPECT_NE(std::find(windows->log().begin(), windows->log().end(), "focus " + chat.label), windows->log().end());
  // A reopening reuses the existing window and focuses it; it never builds a new one.
  EXPECT_EQ(std::count(windows->log().begin(), windows->log().end(), "create " + chat.label), 0);
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0].payload, visibility(chat.label, true));
}

// A failed layout still leaves the screen and the pages in step: hidden, reported hidden, history gone.
TEST_P(ChatWindows, AFailedLayoutOnCloseStillReportsTheWindowHidden) {
  // No "main" is placed, so the layout after hiding fails. The window and its history are still
  // hidden, and one hidden event is still sent.
  place(chat.label, 0, 0, 600, 400);
  place(chat.history, 0, 0, 320, 400);
  auto closed = chat.hide(app, dock());
  ASSERT_FALSE(closed);
  EXPECT_EQ(closed.error(), "main window not found");
  EXPECT_FALSE(windows->window(chat.label).visible);
  EXPECT_FALSE(windows->window(chat.history).visible);
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0].payload, visibility(chat.label, false));
}

// The window starts hidden (place's last argument) and its show request fails. show still succeeds
// but reports visible false, which matches what is on screen.
TEST_P(ChatWindows, AShowTheSystemRefusesIsReportedAsItIsOnScreen) {
  place("main", 600, 0, 1200, 100);
  place(chat.label, 0, 0, 600, 400, false);
  windows->fail_request("show", chat.label);
  ASSERT_TRUE(chat.show(app, dock()));
  ASSERT_EQ(events.events().size(), 1u);
  EXPECT_EQ(events.events()[0].payload, visibility(chat.label, false));
}

// Without "main", docking fails. The first show logs that failure once on the "app_lib" target and
// still shows the window. The hide then fails the same way, and the second show logs a distinct
// re-dock message once.
TEST_P(ChatWindows, DockingFailureOnFirstShowIsLoggedAndTheWindowStillShows) {
  LogCapture log("app_lib");
  ASSERT_TRUE(chat.show(app, dock()));  // no "main" to dock under
  EXPECT_TRUE(windows->window(chat.label).visible);
  EXPECT_EQ(log.matching("Failed to dock " + chat.label + " window: main window not found").size(), 1u);
  EXPECT_EQ(events.events().back().payload, visibility(chat.label, true));

  ASSERT_TRUE(chat.hide(app, dock()).error() == "main window not found");
  ASSERT_TRUE(chat.show(app, dock()));
  EXPECT_EQ(log.matching("Failed to re-dock " + chat.label + " window on reopen: main window not found").size(), 1u);
}

// A failed build returns the error, and no visibility event is sent for a window that never
// existed.
TEST_P(ChatWindows, ABuildFailureReachesTheCallerWithoutAnEvent) {
  windows->fail_request("create", chat.label);
  EXPECT_EQ(chat.show(app, dock()).error(), "create " + chat.label + " failed");
  EXPECT_TRUE(events.events().empty());
}

// Names each instance after the window label, for example Both/ChatWindows.FirstOpening.../input.
INSTANTIATE_TEST_SUITE_P(Both, ChatWindows, ::testing::ValuesIn(kChats),
                         [](const auto& info) { return info.param.label; });

using DockedChats = WindowFixture;

// Listen 600 wide: one row, listen first with the rail's room at its left, then context, then input.
TEST_F(DockedChats, ListenContextAndInputShareOneRowUnderMain) {
  // The row is 58 (rail room) + 3 × 600 + 2 gaps of 10 = 1878 wide, centred on 1200. It starts at
  // 261, so listen is at 319, context at 929 and input at 1539.
  place("main", 600, 0, 1200, 100);
  ASSERT_TRUE(show_input_window(app, dock()));
  ASSERT_TRUE(show_listen_window(app, dock()));
  ASSERT_TRUE(open_context_window_impl(app, dock()));
  double left = 1200 - (58 + 600 * 3 + 20) / 2.0 + 58;
  EXPECT_EQ(windows->window("listen").position.x, saturating_round(left));
  EXPECT_EQ(windows->window("context").position.x, saturating_round(left + 610));
  EXPECT_EQ(windows->window("input").position.x, saturating_round(left + 1220));
  for (const char* label : {"listen", "context", "input"}) EXPECT_EQ(windows->window(label).position.y, 110) << label;

  // Closing context closes the gap.
  ASSERT_TRUE(hide_context_window(app, dock()));
  // Without context the row is 58 + 1200 + 10 = 1268 wide and starts at 566, so listen is at 624
  // and input at 1234.
  left = 1200 - (58 + 600 * 2 + 10) / 2.0 + 58;
  EXPECT_EQ(windows->window("listen").position.x, saturating_round(left));
  EXPECT_EQ(windows->window("input").position.x, saturating_round(left + 610));
}

// A listen window wider than 700 takes the first row alone; context and input share the second.
TEST_F(DockedChats, AWideListenWindowPutsTheChatsInASecondRow) {
  // "listen" is widened to 800 after its show, so the later docks see a width above 700.
  place("main", 600, 0, 1200, 100);
  ASSERT_TRUE(show_listen_window(app, dock()));
  ASSERT_TRUE(windows->set_size("listen", LogicalSize{800, 300}));
  ASSERT_TRUE(open_context_window_impl(app, dock()));
  ASSERT_TRUE(show_input_window(app, dock()));
  EXPECT_EQ(windows->window("listen").position.y, 110);
  // The two chats are centred on 1200 with a 10 gap (595 and 1205), one row below "listen": 110 +
  // 300 + 10 = 420.
  EXPECT_EQ(windows->window("context").position.x, 1200 - 605);
  EXPECT_EQ(windows->window("input").position.x, 1200 + 5);
  for (const char* label : {"context", "input"}) EXPECT_EQ(windows->window(label).position.y, 110 + 300 + 10);
}

TEST_F(DockedChats, CommandsThroughTheDispatcher) {
  Dispatcher dispatcher(app, kCommandTable);
  register_window_commands(dispatcher);
  // Each call hands the dispatcher a callback that fills a shared promise, and then blocks on its
  // future until the answer arrives.
  auto call = [&](const char* name) {
    auto answer = std::make_shared<std::promise<Result<Json>>>();
    auto future = answer->get_future();
    CommandCall c{name, Json::object(), false, "main"};
    EXPECT_TRUE(dispatcher.invoke(std::move(c), [answer](Result<Json> r) { answer->set_value(std::move(r)); }));
    return future.get();
  };
  place("main", 600, 0, 1200, 100);
  EXPECT_EQ(call("open_input_window"), Result<Json>(Json(nullptr)));
  EXPECT_EQ(call("open_context_window"), Result<Json>(Json(nullptr)));
  // Opening through the commands docks both chats; "listen" was never opened.
  EXPECT_EQ(call("dock_get_state")->dump(), R"({"context":true,"input":true,"listen":false})");
  EXPECT_EQ(call("close_input_window"), Result<Json>(Json(nullptr)));
  EXPECT_EQ(call("close_context_window"), Result<Json>(Json(nullptr)));
  EXPECT_FALSE(windows->window("input").visible || windows->window("context").visible);
  // History windows that were never opened close quietly.
  EXPECT_EQ(call("close_input_history_window"), Result<Json>(Json(nullptr)));
  EXPECT_EQ(call("close_context_history_window"), Result<Json>(Json(nullptr)));
  // The history windows are then built and shown even though their parents are hidden.
  EXPECT_EQ(call("open_context_history_window"), Result<Json>(Json(nullptr)));
  EXPECT_EQ(call("open_input_history_window"), Result<Json>(Json(nullptr)));
  EXPECT_TRUE(windows->window("inputhistory").visible && windows->window("contexthistory").visible);

  // "main" has zero size and its scale factor cannot be read, so close_input_window returns that
  // query's error.
  place("main", 0, 0, 0, 0);
  windows->fail_request("scale_factor", "main");
  EXPECT_EQ(call("close_input_window").error(), "scale_factor main failed");
}

}  // namespace
}  // namespace vorn
