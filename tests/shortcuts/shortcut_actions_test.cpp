/*
 * Drives on_global_shortcut through the shortcut fixture and checks what each press leaves behind:
 * page events, recorded window actions, window visibility and log lines. Each press builds a fresh
 * handler, but it shares the fixture's hide state and one set of windows being opened, so state
 * carries from one press to the next. With InlineMainThread, posted work runs at once. With
 * QueuedMainThread, it waits until the test calls run_pending.
 */
#include "shortcuts/shortcut_actions.h"

#include "log_capture.h"
#include "shortcut_fixture.h"

namespace vorn {
namespace {

template <class Main>
struct BasicActions : BasicShortcutFixture<Main> {
  // The handler is rebuilt on every call, yet the hide state and `opening` are the same objects
  // each time, which is what lets hide alternate and a second open be noticed.
  void press(const std::string& type, KeyState state = KeyState::pressed) {
    ShortcutHandler handler{type, this->shortcuts->hide_state, opening};
    on_global_shortcut(handler, *this->shortcuts, KeyCombo{}, state);
  }
  std::vector<RecordedEvent> visibility_events() {
    std::vector<RecordedEvent> out;
    for (auto& e : this->events.events())
      if (e.name == "window-visibility-changed") out.push_back(e);
    return out;
  }
  // Shared by all presses of one test; it should be empty again once a queued open has run.
  std::shared_ptr<OpeningWindows> opening = std::make_shared<OpeningWindows>();
};
using Actions = BasicActions<InlineMainThread>;
using QueuedActions = BasicActions<QueuedMainThread>;

TEST_F(Actions, ReleaseDoesNothing) {
  LogCapture log;
  // A release is ignored completely: there is no event, and not even the "triggered" info line is
  // logged.
  press("opacity", KeyState::released);
  EXPECT_TRUE(events.events().empty());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Actions, PageEventsOfEachType) {
  struct Case {
    const char* type;
    const char* event;
    Json payload;
  };
  // A suggestion digit string N becomes index N-1, so "suggestion4" gives 3 and "+2" gives 1,
  // while "suggestion0" gives 0. The largest unsigned 32-bit value, 4294967295, still parses and
  // gives 4294967294. Both opacity steps carry 10, as +10 or -10.
  const std::vector<Case> cases{
      {"opacity", "toggle-background-opacity", nullptr},
      {"opacity_up", "adjust-background-opacity", 10},
      {"opacity_down", "adjust-background-opacity", -10},
      {"suggestion1", "select-suggestion-by-index", 0},
      {"suggestion4", "select-suggestion-by-index", 3},
      {"suggestion0", "select-suggestion-by-index", 0},
      {"suggestion+2", "select-suggestion-by-index", 1},
      {"suggestion4294967295", "select-suggestion-by-index", 4294967294u},
  };
  for (const auto& c : cases) {
    events.clear();
    press(c.type);
    auto sent = events.events();
    ASSERT_EQ(sent.size(), 1u) << c.type;
    EXPECT_FALSE(sent[0].window) << c.type;  // to every page
    EXPECT_EQ(sent[0].name, c.event);
    EXPECT_EQ(sent[0].payload, c.payload) << c.type;
  }
}

TEST_F(Actions, TypesMatchingNoActionAreLogged) {
  // Each of these is rejected: a negative number, a sign without digits, no digits, one past the
  // 32-bit maximum, trailing text, and "Hide", which shows that type names are case sensitive.
  // Each one logs the info line and then the warning, and nothing else.
  for (const char* type :
       {"suggestion-1", "suggestion+", "suggestion", "suggestion4294967296", "suggestion1x", "Hide"}) {
    LogCapture log;
    press(type);
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 2u) << type;
    EXPECT_NE(lines[0].find(fmt::format("[info] 🔥 Shortcut triggered: {}", type)), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(fmt::format("[warning] Unknown shortcut type triggered: {}", type)), std::string::npos)
        << lines[1];
  }
  EXPECT_TRUE(events.events().empty());
  EXPECT_TRUE(actions->log().empty());
}

// Two presses call hide_app and then show_app, leaving the flag false. When hide_app fails, the
// error is logged, but the flag still flips, so the fourth press calls show_app.
TEST_F(Actions, HideAlternatesAndFlipsEvenWhenTheCallFails) {
  LogCapture log;
  press("hide");
  press("hide");
  EXPECT_EQ(actions->log(), (std::vector<std::string>{"hide_app", "show_app"}));
  EXPECT_FALSE(*this->shortcuts->hide_state->with([](bool& hidden) { return hidden; }));

  actions->fail["hide_app"] = "no display";
  press("hide");
  EXPECT_EQ(log.matching("Shortcut 'hide': failed to toggle app visibility: no display").size(), 1u);
  press("hide");
  EXPECT_EQ(actions->log().back(), "show_app");
}

// Panel and notesrail are hidden before hide_listen runs. Only the panel change is reported to
// main, because notes was already hidden and the rail never sends an event.
TEST_F(Actions, ListenWhileVisibleHidesPanelFirstThenListen) {
  open_window("listen", true);
  open_window("panel", true);
  open_window("notes", false);
  open_window("notesrail", true);
  press("listen");
  EXPECT_FALSE(*windows->is_visible("panel"));
  EXPECT_FALSE(*windows->is_visible("notesrail"));
  EXPECT_FALSE(*windows->is_visible("listen"));
  EXPECT_EQ(actions->log(), std::vector<std::string>{"hide_listen listen"});
  auto reported = visibility_events();
  ASSERT_EQ(reported.size(), 1u);  // notes was hidden already; the rail is never reported
  EXPECT_EQ(reported[0].window, "main");
  EXPECT_EQ(reported[0].payload, (Json{{"window", "panel"}, {"visible", false}}));
}

// For hidden windows the open is posted, so the test waits for the action log to grow before
// reading it. The "answer" type opens the window labelled "input".
TEST_F(Actions, HiddenWindowsAreOpenedOnTheMainLoop) {
  for (const auto& [type, label] : std::vector<std::pair<std::string, std::string>>{
           {"listen", "listen"}, {"answer", "input"}, {"context", "context"}, {"panel", "panel"}, {"notes", "notes"}}) {
    auto before = actions->log().size();
    press(type);
    ASSERT_TRUE(actions->wait_for(before + 1)) << type;
    EXPECT_EQ(actions->log().back(), "open " + label);
  }
}

// A visible panel only gets close_overlay; the notes window stays as it was.
TEST_F(Actions, PanelWhileVisibleClosesTheOverlayOnly) {
  open_window("panel", true);
  open_window("notes", true);
  press("panel");
  EXPECT_EQ(actions->log(), std::vector<std::string>{"close_overlay panel"});
  EXPECT_TRUE(*windows->is_visible("notes"));
}

TEST_F(Actions, AnswerAndContextHideTheirVisibleWindowThroughTheDock) {
  for (const auto& [type, label] :
       std::vector<std::pair<std::string, std::string>>{{"answer", "input"}, {"context", "context"}}) {
    open_window(label, true);
    std::string op = "hide_" + label;
    press(type);
    EXPECT_FALSE(*windows->is_visible(label)) << type;
    EXPECT_EQ(actions->log().back(), op + " " + label);

    // The capture starts after the first press so that only the failure line is counted. Showing
    // the window again makes the next press take the hide path, which is the one set to fail.
    LogCapture log;
    ASSERT_TRUE(windows->show(label));
    actions->fail[op] = "dock state broken";
    press(type);
    EXPECT_EQ(log.matching("Shortcut '" + type + "' action failed: dock state broken").size(), 1u) << type;
  }
}

TEST_F(Actions, AFailedOpenIsLoggedWithItsType) {
  LogCapture log;
  actions->fail["open"] = "no such route";
  press("answer");
  ASSERT_TRUE(actions->wait_for(1));
  // Shutdown lets the running open task finish, so its failure line is in the buffer before it is
  // read.
  runtime.shutdown();
  EXPECT_EQ(log.matching("Shortcut 'answer' action failed: no such route").size(), 1u);
}

// The second press comes before the main loop has run the first open. Only one task is pending, so
// a single open runs, and afterwards the opening set is empty again.
TEST_F(QueuedActions, TwoQuickPressesOpenTheWindowOnce) {
  press("notes");
  press("notes");  // before the main loop has run the first open
  EXPECT_EQ(main.run_pending(), 1u);
  EXPECT_EQ(actions->log(), std::vector<std::string>{"open notes"});
  EXPECT_TRUE(opening->with([](auto& running) { return running.empty(); }).value());
}

}  // namespace
}  // namespace vorn
