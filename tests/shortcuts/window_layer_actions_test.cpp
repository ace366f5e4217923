#include "shortcut_fixture.h"
#include "shortcuts/window_layer_actions.h"
#include "windows/window_commands.h"

namespace vorn {
namespace {

using WindowLayer = ShortcutFixture;

TEST_F(WindowLayer, HidingTheAppBringsBackExactlyTheWindowsThatWereVisible) {
  open_window("main", true);
  open_window("listen", true);
  open_window("notes", false);
  WindowLayerActions layer(app);
  ASSERT_TRUE(layer.hide_app());
  for (const char* label : {"main", "listen", "notes"}) EXPECT_FALSE(*windows->is_visible(label)) << label;
  ASSERT_TRUE(layer.hide_app());  // hidden twice in a row: the first set is kept
  ASSERT_TRUE(layer.show_app());
  EXPECT_TRUE(*windows->is_visible("main"));
  EXPECT_TRUE(*windows->is_visible("listen"));
  EXPECT_FALSE(*windows->is_visible("notes"));
}

TEST_F(WindowLayer, OperationsMissingFromThisBuildFailWithAReason) {
  WindowLayerActions layer(app);
  auto opened = layer.open_window("context");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "window \"context\" cannot be opened in this build");
  EXPECT_EQ(layer.open_window("listen").error(), "dock state not available");
}

TEST_F(WindowLayer, TheListenWindowOpensDocksAndHides) {
  open_window("main", true);
  register_window_states(app);
  WindowLayerActions layer(app);
  ASSERT_TRUE(layer.open_window("listen"));
  EXPECT_TRUE(*windows->is_visible("listen"));
  ASSERT_TRUE(layer.hide_listen_window());
  EXPECT_FALSE(*windows->is_visible("listen"));
  EXPECT_TRUE(layer.layout_docked_windows());
}

TEST_F(WindowLayer, PanelAndNotesOpenAsOverlaysAndBringBackWhatTheyPutAside) {
  open_window("main", true);
  open_window("listen", true);
  register_window_states(app);
  WindowLayerActions layer(app);
  ASSERT_TRUE(layer.open_window("panel"));
  EXPECT_TRUE(*windows->is_visible("panel"));
  ASSERT_TRUE(layer.open_window("notes"));
  EXPECT_FALSE(*windows->is_visible("panel"));
  EXPECT_FALSE(*windows->is_visible("listen"));
  ASSERT_TRUE(layer.close_overlay_window("notes"));
  EXPECT_FALSE(*windows->is_visible("notes"));
  EXPECT_TRUE(*windows->is_visible("listen"));
  EXPECT_EQ(layer.close_overlay_window("listen").error(), "\"listen\" is not an overlay window");
}

}  // namespace
}  // namespace vorn
