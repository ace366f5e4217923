// The same window primitives against the recording fake and the real GTK window system (under the rig),
// so that the fake cannot drift from what the windows really do.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>

#include "config/asset_table.h"
#include "core/state_registry.h"
#include "fakes/recording_windows.h"
#include "platform/app_scheme.h"
#include "platform/linux/gtk_main_thread.h"
#include "platform/linux/gtk_window_system.h"
#include "platform/linux/web_engine.h"

namespace vorn {
namespace {

// Runs the main loop until `done` holds or two seconds pass (X11 requests are asynchronous).
template <class Fn>
bool settle(Fn done) {
  // The deadline is in microseconds of monotonic time; each iteration does not block, so the loop
  // polls until done() holds.
  gint64 end = g_get_monotonic_time() + 2 * G_USEC_PER_SEC;
  while (!done() && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
  // Checks once more so that a condition met at the deadline still counts.
  return done();
}

// Runs the same sequence against any WindowSystem; an ASSERT failure returns from this function,
// and the test reports it.
void exercise(WindowSystem& windows) {
  WindowSpec spec;
  spec.label = "probe";
  spec.url = app_page_url("#/probe");
  spec.width = 300;
  spec.height = 200;
  spec.visible = false;
  ASSERT_TRUE(windows.create(spec));
  // A second create with the same label must fail with exactly this message.
  EXPECT_EQ(windows.create(spec).error(), "a window with label `probe` already exists");
  EXPECT_TRUE(windows.exists("probe"));
  EXPECT_EQ(windows.labels(), std::vector<std::string>{"probe"});
  EXPECT_FALSE(*windows.is_visible("probe"));

  std::vector<WindowEventKind> heard;
  ASSERT_TRUE(windows.on_event("probe", [&](const WindowEvent& e) { heard.push_back(e.kind); }));
  ASSERT_TRUE(windows.show("probe"));
  EXPECT_TRUE(*windows.is_visible("probe"));

  // Read once; logical values are multiplied by it and truncated, e.g. at scale 1.5 a 320 x 240
  // size must read back as 480 x 360.
  double scale = *windows.scale_factor("probe");
  ASSERT_TRUE(windows.set_size("probe", LogicalSize{320, 240}));
  EXPECT_TRUE(settle([&] {
    auto size = windows.inner_size("probe");
    return size && size->width == int(320 * scale) && size->height == int(240 * scale);
  }));
  // A physical size is passed already scaled, so the check expects it unchanged.
  ASSERT_TRUE(windows.set_size("probe", PhysicalSize{int(400 * scale), int(260 * scale)}));
  EXPECT_TRUE(settle([&] { return windows.inner_size("probe")->width == int(400 * scale); }));
  ASSERT_TRUE(windows.set_position("probe", LogicalPoint{40, 50}));
  EXPECT_TRUE(settle([&] { return windows.outer_position("probe")->x == int(40 * scale); }));

  // The rig's one screen, 1920 x 1080.
  auto monitor = windows.current_monitor("probe");
  ASSERT_TRUE(monitor && *monitor);
  EXPECT_EQ((*monitor)->size.width, int(1920 * scale));
  EXPECT_EQ((*monitor)->size.height, int(1080 * scale));
  EXPECT_TRUE(*windows.primary_monitor("probe"));
  ASSERT_TRUE(windows.center("probe"));
  EXPECT_TRUE(settle([&] {
    auto size = windows.inner_size("probe");
    auto at = windows.outer_position("probe");
    // Allows a one-pixel error for the integer halving: a 1920-wide monitor and a 481-wide window
    // give x = 719.
    return std::abs(at->x - ((*monitor)->size.width - size->width) / 2) <= 1 &&
           std::abs(at->y - ((*monitor)->size.height - size->height) / 2) <= 1;
  }));
  auto outer = windows.outer_size("probe"), inner = windows.inner_size("probe");
  EXPECT_GE(outer->width, inner->width);
  EXPECT_GE(outer->height, inner->height);
  // Toggles each setting on, then off again, with focusable as the inverse of ignoring the cursor.
  for (bool on : {true, false}) {
    EXPECT_TRUE(windows.set_ignore_cursor_events("probe", on));
    EXPECT_TRUE(windows.set_focusable("probe", !on));
  }

  ASSERT_TRUE(windows.hide("probe"));
  EXPECT_FALSE(*windows.is_visible("probe"));
  ASSERT_TRUE(windows.destroy("probe"));
  EXPECT_FALSE(windows.exists("probe"));
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), WindowEventKind::destroyed);
  // Each call on the destroyed window must fail with the same message.
  for (auto status : {windows.show("probe"), windows.focus("probe"), windows.make_transparent("probe"),
                      windows.center("probe"), windows.set_ignore_cursor_events("probe", true)})
    EXPECT_EQ(status.error(), "window `probe` not found");
  EXPECT_EQ(windows.is_visible("probe").error(), "window `probe` not found");
}

TEST(WindowContract, RecordingFake) {
  RecordingWindows windows;
  exercise(windows);
}

TEST(WindowContract, GtkWindows) {
  // Skipped unless VORN_RIG is set.
  if (!std::getenv("VORN_RIG")) GTEST_SKIP() << "needs the rig (tests/rig/run)";
  // Restricts GDK to X11 before gtk_init_check.
  gdk_set_allowed_backends("x11");
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  auto data = std::filesystem::temp_directory_path() / ("vorn-contract-" + std::to_string(::getpid()));
  gtk::GtkMainThread main;
  StateRegistry state;
  // Answers every command with JSON null.
  BridgeRouter router(state, [](CommandCall, BridgeReply reply) { reply(Json(nullptr)); });
  std::vector<Asset> none;
  AssetTable assets(none);
  {
    gtk::WebEngine engine(assets, data, gtk::AutomationMode::off, router, main);
    gtk::GtkWindowSystem windows;
    windows.start(engine);
    exercise(windows);
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace vorn
