// The windows placed by the launcher bar, on the recording window system and on the GTK adapter under
// X11: where the desktop really puts them, they never cover the bar and stay on the work area.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_windows.h"
#include "platform/linux/gtk_main_thread.h"
#include "platform/linux/gtk_window_system.h"
#include "platform/linux/web_engine.h"
#include "platform/shell/app_scheme.h"
#include "platform/shell/bridge_router.h"
#include "windows/dock_layout.h"
#include "windows/hud_drag.h"
#include "windows/overlay_windows.h"
#include "windows/placement.h"

namespace vorn {
namespace {

struct Desk {
  virtual ~Desk() = default;
  virtual WindowSystem& windows() = 0;
  // Waits until the condition holds on the desktop; false when it never did.
  virtual bool settle(const std::function<bool()>& done) = 0;
  // Where the desktop really has the window's outer frame (logical).
  virtual std::optional<LogicalRect> real_frame(std::string_view label) = 0;
};

struct FakeDesk final : Desk {
  FakeDesk() {
    auto screen = fake.monitor.value();
    fake.work_area = PhysicalRect{screen.position.x, screen.position.y, screen.size.width, screen.size.height};
  }
  RecordingWindows fake;
  WindowSystem& windows() override { return fake; }
  bool settle(const std::function<bool()>& done) override { return done(); }
  std::optional<LogicalRect> real_frame(std::string_view label) override {
    const auto& w = fake.window(label);
    return LogicalRect{w.position.x / fake.scale, w.position.y / fake.scale, w.size.width / fake.scale,
                       w.size.height / fake.scale};
  }
};

class GtkDesk final : public Desk {
 public:
  GtkDesk()
      : router_(nullptr, [](CommandCall, BridgeReply) {}),
        engine_(assets_, data_.path, gtk::AutomationMode::off, page_content_security_policy("", ""), router_, main_) {
    system_.start(engine_);
  }
  WindowSystem& windows() override { return system_; }
  bool settle(const std::function<bool()>& done) override {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      gdk_display_sync(gdk_display_get_default());
      if (done()) return true;
      g_usleep(2000);
    }
    return done();
  }

  std::optional<LogicalRect> real_frame(std::string_view label) override {
    GtkWindow* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
      const char* title = gtk_window_get_title(GTK_WINDOW(l->data));
      if (title && label == title) found = GTK_WINDOW(l->data);
    }
    g_list_free(all);
    GdkWindow* native = found ? gtk_widget_get_window(GTK_WIDGET(found)) : nullptr;
    if (!native || !gdk_window_is_viewable(native)) return std::nullopt;
    GdkRectangle r{};
    gdk_window_get_frame_extents(native, &r);
    return LogicalRect{double(r.x), double(r.y), double(r.width), double(r.height)};
  }

 private:
  struct TempDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vorn-placement-" + std::to_string(::getpid()));
    ~TempDir() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } data_;
  BridgeRouter router_;
  gtk::GtkMainThread main_;
  AssetTable assets_{std::span<const Asset>{}};
  gtk::WebEngine engine_;
  gtk::GtkWindowSystem system_;
};

enum class Adapter { fake, gtk };

class Placement : public ::testing::TestWithParam<Adapter> {
 protected:
  void SetUp() override {
    if (GetParam() == Adapter::gtk) {
      if (!std::getenv("VORN_RIG")) GTEST_SKIP() << "needs the rig (tests/rig/run)";
      gdk_set_allowed_backends("x11");
      ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
      desk = std::make_unique<GtkDesk>();
    } else {
      desk = std::make_unique<FakeDesk>();
    }
    app = std::make_unique<WindowApp>(core, desk->windows());
  }
  WindowSystem& w() { return desk->windows(); }
  // A panel as the app builds them, hidden until its opener shows it.
  void panel(const std::string& label, int width, int height, bool shown = true) {
    WindowSpec window_spec;
    window_spec.label = window_spec.title = label;
    window_spec.url = "about:blank";
    window_spec.width = width, window_spec.height = height;
    window_spec.resizable = false, window_spec.decorations = false, window_spec.always_on_top = true;
    window_spec.visible = false;
    ASSERT_TRUE(w().create(window_spec));
    ASSERT_TRUE(w().make_panel(label));
    if (shown) {
      ASSERT_TRUE(w().show(label));
    }
  }
  // The bar at logical (x, y), where the desktop has it.
  void bar_at(double x, double y) {
    ASSERT_TRUE(w().set_position("main", LogicalPoint{x, y}));
    ASSERT_TRUE(desk->settle([&] {
      auto real = desk->real_frame("main");
      return real && near(*real, LogicalRect{x, y, 420, 58});
    }));
  }
  // Logical frame as the window system answers it.
  std::optional<LogicalRect> frame(std::string_view label) {
    double s = *w().scale_factor(label);
    auto p = w().outer_position(label);
    auto size = w().inner_size(label);
    if (!p || !size) return std::nullopt;
    return LogicalRect{p->x / s, p->y / s, size->width / s, size->height / s};
  }
  static bool near(const LogicalRect& a, const LogicalRect& b) {
    return std::abs(a.x - b.x) < 1 && std::abs(a.y - b.y) < 1 && std::abs(a.width - b.width) < 1 &&
           std::abs(a.height - b.height) < 1;
  }
  LogicalRect area() {
    double s = *w().scale_factor("main");
    auto px = **w().monitor_work_area("main");
    return {px.x / s, px.y / s, px.width / s, px.height / s};
  }
  // The window is where it was asked to be on the desktop, on the work area, and clear of the bar.
  ::testing::AssertionResult clear_of_the_bar(std::string_view label) {
    auto asked = frame(label);
    if (!asked) return ::testing::AssertionFailure() << label << " has no frame";
    std::optional<LogicalRect> real;
    if (!desk->settle([&] { return (real = desk->real_frame(label)) && near(*real, *asked); }))
      return ::testing::AssertionFailure() << label << " is not where it was put on the desktop";
    auto bar = desk->real_frame("main").value_or(*frame("main"));
    auto a = area();
    auto f = *real;
    auto text = fmt::format("{} at {},{} {}x{}, bar at {},{}", label, f.x, f.y, f.width, f.height, bar.x, bar.y);
    if (overlaps(f, bar)) return ::testing::AssertionFailure() << text << ": over the bar";
    if (f.x < a.x - 0.5 || f.y < a.y - 0.5 || f.x + f.width > a.x + a.width + 0.5 ||
        f.y + f.height > a.y + a.height + 0.5)
      return ::testing::AssertionFailure() << text << ": off the work area";
    return ::testing::AssertionSuccess() << text;
  }

  RecordingEvents events;
  Runtime runtime{1, 1};
  InlineMainThread main;
  App core{events, runtime, main};
  std::unique_ptr<Desk> desk;
  std::unique_ptr<WindowApp> app;
};

// The bar mid-screen, near the bottom and near the top: the docked window and the overlay go below it,
// above it or beside it, never over it, and after the bar is dragged back up the row is laid out again.
TEST_P(Placement, WindowsPlacedByTheBarNeverCoverItWhereverItStands) {
  panel("main", 420, 58);
  panel("listen", 600, 400, false);
  panel("panel", 900, 600, false);
  auto a = area();

  bar_at(a.x + (a.width - 420) / 2, a.y + (a.height - 58) / 2);
  ASSERT_TRUE(w().show("listen"));
  ASSERT_TRUE(dock_window_to_main(*app, DockableWindow::listen, app->dock));
  EXPECT_TRUE(clear_of_the_bar("listen"));
  ASSERT_TRUE(open_overlay_window(*app, OverlayKind::panel, app->overlay_memory));
  ASSERT_TRUE(w().show("panel"));
  EXPECT_TRUE(clear_of_the_bar("panel"));
  ASSERT_TRUE(close_overlay_window(*app, OverlayKind::panel, app->overlay_memory, app->dock));

  // Near the bottom: over the bar.
  bar_at(a.x + 100, a.y + a.height - 58 - 20);
  ASSERT_TRUE(layout_docked_windows(*app, app->dock));
  EXPECT_TRUE(clear_of_the_bar("listen"));
  EXPECT_LT(frame("listen")->y, frame("main")->y);

  // Dragged back up: the row rode along over the bar's old place, and is laid out under it again.
  double s = *w().scale_factor("main");
  auto from = *w().outer_position("main");
  ASSERT_TRUE(hud_drag_start(*app, app->hud_drag, from.x + 10, from.y + 5));
  ASSERT_TRUE(hud_drag_move(*app, app->hud_drag, from.x + 10, (a.y + 40) * s + 5));
  ASSERT_TRUE(hud_drag_end(*app, app->hud_drag));
  EXPECT_TRUE(clear_of_the_bar("listen"));
  EXPECT_GT(frame("listen")->y, frame("main")->y);
}

INSTANTIATE_TEST_SUITE_P(Adapters, Placement, ::testing::Values(Adapter::fake, Adapter::gtk),
                         [](const auto& info) { return info.param == Adapter::fake ? "Fake" : "Gtk"; });

}  // namespace
}  // namespace vorn
