/*
 * Calls WindowLayerActions directly on the recording windows. It covers hiding and showing the
 * whole app from a remembered visible set, opening windows by label together with their rails and
 * parents, hiding docked chat windows along with their history, and overlays that set other
 * windows aside and bring them back.
 */
#include "shortcuts/window_layer_actions.h"

#include "shortcut_fixture.h"

namespace vorn {
namespace {

using WindowLayer = ShortcutFixture;

TEST_F(WindowLayer, HidingTheAppBringsBackExactlyTheWindowsThatWereVisible) {
  open_window("main", true);
  open_window("listen", true);
  open_window("notes", false);
  WindowLayerActions layer(window_app);
  ASSERT_TRUE(layer.hide_app());
  for (const char* label : {"main", "listen", "notes"}) EXPECT_FALSE(*windows->is_visible(label)) << label;
  // The set from the first hide is kept, so show_app brings back main and listen but leaves notes
  // hidden.
  ASSERT_TRUE(layer.hide_app());  // hidden twice in a row: the first set is kept
  ASSERT_TRUE(layer.show_app());
  EXPECT_TRUE(*windows->is_visible("main"));
  EXPECT_TRUE(*windows->is_visible("listen"));
  EXPECT_FALSE(*windows->is_visible("notes"));
}

TEST_F(WindowLayer, OpeningsOfWindowsWithoutAShortcutFailWithAReason) {
  WindowLayerActions layer(window_app);
  // Only labels with a shortcut opening are accepted; any other label gets this error.
  EXPECT_EQ(layer.open_window("help").error(), "window \"help\" is not opened by a shortcut");
}

TEST_F(WindowLayer, TheListenWindowOpensDocksAndHides) {
  open_window("main", true);
  WindowLayerActions layer(window_app);
  ASSERT_TRUE(layer.open_window("listen"));
  EXPECT_TRUE(*windows->is_visible("listen"));
  ASSERT_TRUE(layer.hide_listen_window());
  EXPECT_FALSE(*windows->is_visible("listen"));
}

// As their buttons on the bar do: Listen with its rail beside it, Notes with its rail beside it.
TEST_F(WindowLayer, ListenAndNotesOpenWithTheirRails) {
  open_window("main", true);
  WindowLayerActions layer(window_app);
  ASSERT_TRUE(layer.open_window("listen"));
  // The rail is created as a child of the window it belongs to and is hidden along with it.
  ASSERT_TRUE(windows->exists("listenrail"));
  EXPECT_TRUE(*windows->is_visible("listenrail"));
  EXPECT_EQ(windows->window("listenrail").parent, "listen");
  ASSERT_TRUE(layer.hide_listen_window());
  EXPECT_FALSE(*windows->is_visible("listenrail"));

  ASSERT_TRUE(layer.open_window("notes"));
  ASSERT_TRUE(windows->exists("notesrail"));
  EXPECT_TRUE(*windows->is_visible("notesrail"));
  EXPECT_EQ(windows->window("notesrail").parent, "notes");
  ASSERT_TRUE(layer.close_overlay_window("notes"));

  // Opened again, each shows its rail again.
  ASSERT_TRUE(layer.open_window("listen"));
  EXPECT_TRUE(*windows->is_visible("listenrail"));
}

TEST_F(WindowLayer, TheChatWindowsOpenDockedAndHideWithTheirHistory) {
  open_window("main", true);
  WindowLayerActions layer(window_app);
  // Input and context open docked under main. The history windows are created by the test and are
  // expected to hide together with their chat window.
  for (const char* label : {"input", "context"}) {
    ASSERT_TRUE(layer.open_window(label)) << label;
    EXPECT_TRUE(*windows->is_visible(label));
    EXPECT_EQ(windows->window(label).parent, "main");
    open_window(std::string(label) + "history", true);
  }
  events.clear();
  ASSERT_TRUE(layer.hide_input_window());
  ASSERT_TRUE(layer.hide_context_window());
  for (const char* label : {"input", "inputhistory", "context", "contexthistory"})
    EXPECT_FALSE(*windows->is_visible(label)) << label;
  // Only the two chat windows report a visibility change; the history windows send no event.
  ASSERT_EQ(events.events().size(), 2u);
  EXPECT_EQ(events.events()[0].payload, (Json{{"window", "input"}, {"visible", false}}));
  EXPECT_EQ(events.events()[1].payload, (Json{{"window", "context"}, {"visible", false}}));
}

TEST_F(WindowLayer, PanelAndNotesOpenAsOverlaysAndBringBackWhatTheyPutAside) {
  open_window("main", true);
  open_window("listen", true);
  WindowLayerActions layer(window_app);
  ASSERT_TRUE(layer.open_window("panel"));
  EXPECT_TRUE(*windows->is_visible("panel"));
  // Opening notes puts the panel and listen aside, and closing notes brings listen back.
  ASSERT_TRUE(layer.open_window("notes"));
  EXPECT_FALSE(*windows->is_visible("panel"));
  EXPECT_FALSE(*windows->is_visible("listen"));
  ASSERT_TRUE(layer.close_overlay_window("notes"));
  EXPECT_FALSE(*windows->is_visible("notes"));
  EXPECT_TRUE(*windows->is_visible("listen"));
  // Closing works only for overlays, so a docked window like listen gets this error.
  EXPECT_EQ(layer.close_overlay_window("listen").error(), "\"listen\" is not an overlay window");
}

}  // namespace
}  // namespace vorn
