// The same window behaviour checked on the recording window system and on the GTK adapter under X11,
// so that the fake the unit tests rely on cannot drift from the real one.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

#include "fakes/recording_windows.h"
#include "platform/linux/gtk_main_thread.h"
#include "platform/linux/gtk_window_system.h"
#include "platform/linux/web_engine.h"
#include "platform/shell/app_scheme.h"
#include "platform/shell/bridge_router.h"

// Xlib, last: it defines Status as a macro.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#undef Status

namespace vorn {
namespace {

struct Harness {
  virtual ~Harness() = default;
  virtual WindowSystem& windows() = 0;
  // Waits until the condition holds on the real desktop; false when it never did.
  virtual bool settle(const std::function<bool()>& done) = 0;
  // The position the desktop really has for the window (logical).
  virtual std::optional<PhysicalPoint> real_position(std::string_view label) = 0;
  virtual void close_by_window_manager(std::string_view label) = 0;
  // A report of the window manager that the window stands at the logical point (x, y), delivered now,
  // whatever happened since it was true: the late and out-of-order reports of a busy desktop.
  virtual void report_late(std::string_view label, int x, int y) = 0;
  // Another program moves the window to the logical point (x, y), as a user's drag does.
  virtual void move_as_user(std::string_view label, int x, int y) = 0;
  virtual bool sticky_and_above(std::string_view label) = 0;
  // A dock of another program takes a strip of that many physical pixels at the bottom of the screen.
  virtual void reserve_bottom(int pixels) = 0;
  virtual bool rgba(std::string_view label) = 0;
  // Whether a compositing manager blends the screen's windows.
  virtual bool composited() = 0;
};

// The scale of the run: GDK_SCALE for both adapters (GTK reads it once, when the display opens).
double run_scale() {
  const char* scale = std::getenv("GDK_SCALE");
  return scale ? std::atof(scale) : 1.0;
}

struct FakeHarness final : Harness {
  FakeHarness() {
    fake.scale = run_scale();
    auto screen = fake.monitor.value();
    fake.work_area = PhysicalRect{screen.position.x, screen.position.y, screen.size.width, screen.size.height};
  }
  RecordingWindows fake;
  WindowSystem& windows() override { return fake; }
  bool settle(const std::function<bool()>& done) override { return done(); }
  std::optional<PhysicalPoint> real_position(std::string_view label) override { return fake.window(label).position; }
  void close_by_window_manager(std::string_view label) override { fake.close_by_window_manager(label); }
  void report_late(std::string_view, int, int) override {}  // the fake has no window manager
  void move_as_user(std::string_view label, int x, int y) override {
    ASSERT_TRUE(fake.set_position(label, LogicalPoint{double(x), double(y)}));
  }
  bool sticky_and_above(std::string_view label) override {
    const auto& w = fake.window(label);
    return (w.collection & kOnAllDesktops) && w.on_top;
  }
  void reserve_bottom(int pixels) override {
    auto screen = fake.monitor.value();
    fake.work_area = PhysicalRect{screen.position.x, screen.position.y, screen.size.width, screen.size.height - pixels};
  }
  bool rgba(std::string_view label) override { return fake.window(label).transparent; }
  bool composited() override { return true; }
};

class GtkHarness final : public Harness {
 public:
  GtkHarness()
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
  std::optional<PhysicalPoint> real_position(std::string_view label) override {
    GtkWindow* window = find(label);
    GdkWindow* native = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
    if (!native) return std::nullopt;
    GdkRectangle frame{};
    gdk_window_get_frame_extents(native, &frame);  // the outer frame, as the X server has it
    int scale = gdk_window_get_scale_factor(native);
    return PhysicalPoint{frame.x * scale, frame.y * scale};
  }
  void close_by_window_manager(std::string_view label) override {
    // A window manager closes only a window it has on screen (and GTK sends no delete request for a
    // window not yet realized): the window is first shown, once its page has loaded.
    GtkWindow* window = find(label);
    if (!window || !settle([&] { return gtk_widget_get_mapped(GTK_WIDGET(window)); })) return;
    gtk_window_close(window);  // the same delete request a window manager sends
    run_pending();
  }
  void report_late(std::string_view label, int x, int y) override {
    XEvent report{};
    report.xconfigure.type = ConfigureNotify;
    report.xconfigure.event = report.xconfigure.window = xid(label);
    int scale = gdk_window_get_scale_factor(gtk_widget_get_window(GTK_WIDGET(find(label))));
    report.xconfigure.x = x * scale, report.xconfigure.y = y * scale;
    gtk_window_get_size(find(label), &report.xconfigure.width, &report.xconfigure.height);
    report.xconfigure.width *= scale, report.xconfigure.height *= scale;
    // Sent from a connection of its own, as the window manager sends its reports.
    XSendEvent(other_.get(), report.xconfigure.window, False, StructureNotifyMask, &report);
    XSync(other_.get(), False);
    run_pending();
  }
  void move_as_user(std::string_view label, int x, int y) override {
    int scale = gdk_window_get_scale_factor(gtk_widget_get_window(GTK_WIDGET(find(label))));
    XMoveWindow(other_.get(), xid(label), x * scale, y * scale);
    XSync(other_.get(), False);
  }
  // As the window manager published it: above the others, and on desktop "all".
  bool sticky_and_above(std::string_view label) override {
    GtkWindow* window = find(label);
    GdkWindow* native = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
    if (!native) return false;
    std::string command = fmt::format("xprop -id {} _NET_WM_STATE _NET_WM_DESKTOP", gdk_x11_window_get_xid(native));
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
      ::pclose(pipe);
    }
    return out.find("_NET_WM_STATE_ABOVE") != std::string::npos && out.find("= 4294967295") != std::string::npos;
  }
  void reserve_bottom(int pixels) override {
    Display* x = other_.get();
    int screen = DefaultScreen(x), width = DisplayWidth(x, screen), height = DisplayHeight(x, screen);
    dock_ = XCreateSimpleWindow(x, RootWindow(x, screen), 0, height - pixels, width, pixels, 0, 0, 0);
    Atom dock_type = XInternAtom(x, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(x, dock_, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&dock_type), 1);
    // left, right, top, bottom, then the start and end of each edge's strip
    long strut[12] = {0, 0, 0, pixels, 0, 0, 0, 0, 0, 0, 0, width - 1};
    XChangeProperty(x, dock_, XInternAtom(x, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(strut), 12);
    XMapWindow(x, dock_);
    XSync(x, False);
  }
  ~GtkHarness() override {
    if (dock_) XDestroyWindow(other_.get(), dock_);
    XSync(other_.get(), False);
  }
  bool rgba(std::string_view label) override {
    GtkWindow* window = find(label);
    return window && gdk_visual_get_depth(gtk_widget_get_visual(GTK_WIDGET(window))) == 32;
  }
  bool composited() override { return gdk_screen_is_composited(gdk_screen_get_default()); }

 private:
  // What was sent to this process has been handled: run what is pending, then once more after a round trip.
  static void run_pending() {
    for (int round = 0; round < 2; ++round) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      gdk_display_sync(gdk_display_get_default());
    }
  }
  static Window xid(std::string_view label) {
    return gdk_x11_window_get_xid(gtk_widget_get_window(GTK_WIDGET(find(label))));
  }
  // Test windows carry their label as title.
  static GtkWindow* find(std::string_view label) {
    GtkWindow* found = nullptr;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
      const char* title = gtk_window_get_title(GTK_WINDOW(l->data));
      if (title && label == title) found = GTK_WINDOW(l->data);
    }
    g_list_free(all);
    return found;
  }

  // Removed last, after the engine that writes into it.
  struct TempDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vorn-contract-" + std::to_string(::getpid()));
    // WebKit's helper processes may still be writing into it as it goes: what they leave behind is
    // left, never thrown out of a destructor.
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
  // Another client of the X server, like the window manager or a program that moves windows.
  std::unique_ptr<Display, decltype(&XCloseDisplay)> other_{XOpenDisplay(nullptr), &XCloseDisplay};
  Window dock_ = 0;
};

enum class Adapter { fake, gtk };

class WindowContract : public ::testing::TestWithParam<Adapter> {
 protected:
  void SetUp() override {
    if (GetParam() == Adapter::gtk) {
      if (!std::getenv("VORN_RIG")) GTEST_SKIP() << "needs the rig (tests/rig/run)";
      gdk_set_allowed_backends("x11");
      ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
      harness = std::make_unique<GtkHarness>();
    } else {
      harness = std::make_unique<FakeHarness>();
    }
  }
  WindowSystem& w() { return harness->windows(); }
  void panel(const std::string& label, int width, int height) {
    hidden_panel(label, width, height);
    ASSERT_TRUE(w().show(label));
  }
  void hidden_panel(const std::string& label, int width, int height) {
    WindowSpec window_spec;
    window_spec.label = window_spec.title = label;
    window_spec.url = "about:blank";
    window_spec.width = width, window_spec.height = height;
    window_spec.resizable = false, window_spec.decorations = false, window_spec.transparent = true,
    window_spec.always_on_top = true;
    window_spec.visible = false;
    ASSERT_TRUE(w().create(window_spec));
    ASSERT_TRUE(w().make_panel(label));
  }
  // Waits until the desktop has the window at the logical point (x, y).
  ::testing::AssertionResult at(std::string_view label, int x, int y) {
    double scale = *w().scale_factor(label);
    std::optional<PhysicalPoint> p;
    bool there = harness->settle([&] {
      p = harness->real_position(label);
      return p && p->x == saturating_round(x * scale) && p->y == saturating_round(y * scale);
    });
    if (there) return ::testing::AssertionSuccess();
    auto asked = w().outer_position(label);
    return ::testing::AssertionFailure() << label << " is at " << (p ? fmt::format("{},{}", p->x, p->y) : "nowhere")
                                         << " (physical), asked for "
                                         << (asked ? fmt::format("{},{}", asked->x, asked->y) : "?");
  }
  std::unique_ptr<Harness> harness;
};

TEST_P(WindowContract, AnswersRequestsByLabel) {
  WindowSpec window_spec;
  window_spec.label = window_spec.title = "probe";
  window_spec.url = app_page_url("#/probe");
  window_spec.width = 300;
  window_spec.height = 200;
  window_spec.visible = false;
  ASSERT_TRUE(w().create(window_spec));
  EXPECT_EQ(w().create(window_spec).error(), "a window with label `probe` already exists");
  EXPECT_TRUE(w().exists("probe"));
  EXPECT_EQ(w().labels(), std::vector<std::string>{"probe"});
  EXPECT_FALSE(*w().is_visible("probe"));

  std::vector<WindowEventKind> heard;
  ASSERT_TRUE(w().on_event("probe", [&](const WindowEvent& e) { heard.push_back(e.kind); }));
  ASSERT_TRUE(w().show("probe"));
  EXPECT_TRUE(*w().is_visible("probe"));

  double scale = *w().scale_factor("probe");
  ASSERT_TRUE(w().set_size("probe", LogicalSize{320, 240}));
  EXPECT_TRUE(harness->settle([&] {
    auto size = w().inner_size("probe");
    return size && size->width == int(320 * scale) && size->height == int(240 * scale);
  }));
  ASSERT_TRUE(w().set_size("probe", PhysicalSize{int(400 * scale), int(260 * scale)}));
  EXPECT_TRUE(harness->settle([&] { return w().inner_size("probe")->width == int(400 * scale); }));
  ASSERT_TRUE(w().set_position("probe", LogicalPoint{40, 50}));
  EXPECT_TRUE(at("probe", 40, 50));

  ASSERT_TRUE(w().hide("probe"));
  EXPECT_FALSE(*w().is_visible("probe"));
  ASSERT_TRUE(w().destroy("probe"));
  EXPECT_FALSE(w().exists("probe"));
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), WindowEventKind::destroyed);
  for (auto status : {w().show("probe"), w().focus("probe"), w().make_transparent("probe"), w().make_panel("probe"),
                      w().set_parent("probe", std::nullopt)})
    EXPECT_EQ(status.error(), "window `probe` not found");
  EXPECT_EQ(w().is_visible("probe").error(), "window `probe` not found");
}

TEST_P(WindowContract, AnswersWhatPagesAskOfTheirWindows) {
  WindowSpec window_spec;
  window_spec.label = window_spec.title = "probe";
  window_spec.url = app_page_url("#/probe");
  window_spec.width = 300;
  window_spec.height = 200;
  ASSERT_TRUE(w().create(window_spec));
  ASSERT_TRUE(w().show("probe"));

  auto monitor = w().current_monitor("probe");
  ASSERT_TRUE(monitor && *monitor);
  EXPECT_GT((*monitor)->size.width, 0);
  EXPECT_GT((*monitor)->size.height, 0);
  EXPECT_TRUE(*w().primary_monitor("probe"));
  ASSERT_TRUE(w().center("probe"));
  EXPECT_TRUE(harness->settle([&] {
    auto size = w().inner_size("probe");
    auto at = w().outer_position("probe");
    return at && std::abs(at->x - ((*monitor)->size.width - size->width) / 2) <= 1 &&
           std::abs(at->y - ((*monitor)->size.height - size->height) / 2) <= 1;
  }));
  // The outer frame is the one the X server has (not a request answered at once): it holds the window
  // once the window manager has framed it at its size.
  std::optional<PhysicalSize> outer, inner;
  EXPECT_TRUE(harness->settle([&] {
    outer = *w().outer_size("probe"), inner = *w().inner_size("probe");
    return outer->width >= inner->width && outer->height >= inner->height;
  })) << "outer "
      << outer->width << "x" << outer->height << ", inner " << inner->width << "x" << inner->height;
  for (bool on : {true, false}) {
    EXPECT_TRUE(w().set_ignore_cursor_events("probe", on));
    EXPECT_TRUE(w().set_focusable("probe", !on));
  }

  ASSERT_TRUE(w().destroy("probe"));
  for (auto status : {w().center("probe"), w().set_ignore_cursor_events("probe", true)})
    EXPECT_EQ(status.error(), "window `probe` not found");
}

TEST_P(WindowContract, MovesAndResizesAFixedSizePanel) {
  panel("a", 200, 100);
  double scale = *w().scale_factor("a");
  auto px = [&](double logical) { return saturating_round(logical * scale); };
  ASSERT_TRUE(w().set_position("a", LogicalPoint{300, 221}));
  ASSERT_TRUE(w().set_size("a", LogicalSize{320, 150}));
  // Queries answer the request at once, in physical pixels, before the window manager has acted.
  EXPECT_EQ(w().outer_position("a")->x, px(300));
  EXPECT_EQ(w().outer_position("a")->y, px(221));
  EXPECT_EQ(w().inner_size("a")->width, px(320));
  EXPECT_EQ(w().inner_size("a")->height, px(150));
  EXPECT_TRUE(at("a", 300, 221));
  ASSERT_TRUE(w().set_position("a", PhysicalPoint{px(120), px(80)}));
  EXPECT_TRUE(at("a", 120, 80));
  ASSERT_TRUE(w().set_frame("a", LogicalRect{40, 50, 260, 90}));
  EXPECT_TRUE(at("a", 40, 50));
  EXPECT_EQ(w().inner_size("a")->height, px(90));
}

// The work area leaves out what docks reserve, and a panel put flush with its bottom edge stays there:
// the overlays are placed by it.
TEST_P(WindowContract, TellsTheWorkAreaADockLeavesAndKeepsAPanelFlushWithIt) {
  panel("flush", 300, 200);
  double scale = *w().scale_factor("flush");
  auto monitor = **w().current_monitor("flush");
  auto whole = *w().monitor_work_area("flush");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->width, monitor.size.width);
  EXPECT_EQ(whole->height, monitor.size.height);

  int reserved = saturating_round(40 * scale);
  harness->reserve_bottom(reserved);
  std::optional<PhysicalRect> area;
  EXPECT_TRUE(harness->settle([&] {
    area = *w().monitor_work_area("flush");
    return area && area->height == monitor.size.height - reserved;
  })) << "work area "
      << (area ? fmt::format("{}x{}", area->width, area->height) : "none");
  ASSERT_TRUE(area);
  EXPECT_EQ(area->x, monitor.position.x);
  EXPECT_EQ(area->y, monitor.position.y);
  EXPECT_EQ(area->width, monitor.size.width);

  int bottom = saturating_round((area->y + area->height) / scale);
  ASSERT_TRUE(w().set_position("flush", LogicalPoint{100, bottom - 200.0}));
  EXPECT_TRUE(at("flush", 100, bottom - 200));
}

TEST_P(WindowContract, ChildrenFollowTheirParentAndHideWithIt) {
  panel("parent", 200, 100);
  panel("child", 50, 50);
  panel("loner", 50, 50);
  ASSERT_TRUE(w().set_position("parent", LogicalPoint{100, 100}));
  ASSERT_TRUE(w().set_position("child", LogicalPoint{400, 120}));
  ASSERT_TRUE(w().set_position("loner", LogicalPoint{500, 120}));
  ASSERT_TRUE(at("child", 400, 120));
  ASSERT_TRUE(w().set_parent("child", std::string("parent")));
  ASSERT_TRUE(w().set_parent("loner", std::string("parent")));

  ASSERT_TRUE(w().set_position("parent", LogicalPoint{150, 130}));
  EXPECT_TRUE(at("child", 450, 150));
  EXPECT_TRUE(at("loner", 550, 150));

  ASSERT_TRUE(w().hide("loner"));
  ASSERT_TRUE(w().hide("parent"));
  EXPECT_FALSE(*w().is_visible("child"));
  ASSERT_TRUE(w().show("parent"));
  EXPECT_TRUE(*w().is_visible("child"));
  EXPECT_FALSE(*w().is_visible("loner")) << "a child hidden on its own stays hidden";

  ASSERT_TRUE(w().set_parent("child", std::nullopt));
  ASSERT_TRUE(w().set_position("parent", LogicalPoint{100, 100}));
  EXPECT_TRUE(at("parent", 100, 100));
  EXPECT_TRUE(at("child", 450, 150)) << "a detached child stays";
}

TEST_P(WindowContract, KeepsItsPlaceWhateverTheOrderOfTheWindowManagersReports) {
  hidden_panel("late", 200, 100);
  ASSERT_TRUE(w().set_position("late", LogicalPoint{100, 100}));
  panel("child", 50, 50);
  ASSERT_TRUE(w().set_position("child", LogicalPoint{400, 150}));
  ASSERT_TRUE(w().set_parent("child", std::string("late")));
  ASSERT_TRUE(w().show("late"));
  ASSERT_TRUE(at("late", 100, 100));
  ASSERT_TRUE(at("child", 400, 150));
  double scale = *w().scale_factor("late");
  auto answers = [&](int x, int y) {
    auto p = *w().outer_position("late");
    return p.x == saturating_round(x * scale) && p.y == saturating_round(y * scale);
  };

  // Long after: a placement of the manager's own, elsewhere.
  harness->report_late("late", 380, 220);
  EXPECT_TRUE(answers(100, 100));
  EXPECT_TRUE(at("late", 100, 100));
  EXPECT_TRUE(at("child", 400, 150));

  // Ahead of the answer to a new request: the echo of the earlier one, the first placement again.
  ASSERT_TRUE(w().set_position("late", LogicalPoint{120, 120}));
  harness->report_late("late", 100, 100);
  harness->report_late("late", 380, 220);
  EXPECT_TRUE(answers(120, 120));
  EXPECT_TRUE(at("late", 120, 120));
  EXPECT_TRUE(at("child", 420, 170));

  // A move by someone else still counts, and the child follows it.
  harness->move_as_user("late", 300, 200);
  EXPECT_TRUE(harness->settle([&] { return answers(300, 200); }));
  EXPECT_TRUE(at("late", 300, 200));
  EXPECT_TRUE(at("child", 600, 250));
}

// A window manager may place a new window by a rule of its own, whatever was asked (the rig's openbox
// does so for windows of this title): the window still ends where it was asked to be.
TEST_P(WindowContract, EndsWhereAskedWhenTheWindowManagerPlacesItByItsOwnRule) {
  hidden_panel("placed-by-manager", 200, 100);
  ASSERT_TRUE(w().set_position("placed-by-manager", LogicalPoint{120, 90}));
  ASSERT_TRUE(w().show("placed-by-manager"));
  EXPECT_TRUE(at("placed-by-manager", 120, 90));
}

// The launcher bar's entrance: a panel filling the screen is hidden, shrunk, centred and shown in one go,
// while the window manager's report of it from when it was hidden still waits to be handled.
TEST_P(WindowContract, ComesBackCentredAfterShrinkingWhileHidden) {
  panel("shrinks", 300, 200);
  auto monitor = **w().current_monitor("shrinks");
  double scale = *w().scale_factor("shrinks");
  ASSERT_TRUE(w().set_size("shrinks", monitor.size));
  ASSERT_TRUE(w().set_position("shrinks", monitor.position));
  ASSERT_TRUE(at("shrinks", monitor.position.x / scale, monitor.position.y / scale));
  ASSERT_TRUE(harness->settle([&] { return w().inner_size("shrinks")->width == monitor.size.width; }));

  ASSERT_TRUE(w().hide("shrinks"));
  ASSERT_TRUE(w().set_size("shrinks", LogicalSize{420, 58}));
  harness->report_late("shrinks", monitor.position.x / scale, monitor.position.y / scale);
  ASSERT_TRUE(w().center("shrinks"));
  ASSERT_TRUE(w().show("shrinks"));
  auto logical = [&](int physical) { return saturating_round(physical / scale); };
  EXPECT_TRUE(at("shrinks", logical(monitor.position.x) + (logical(monitor.size.width) - 420) / 2,
                 logical(monitor.position.y) + (logical(monitor.size.height) - 58) / 2));
}

TEST_P(WindowContract, PanelsAreAboveOnEveryDesktopAndOutliveAClose) {
  panel("p", 100, 100);
  EXPECT_TRUE(harness->settle([&] { return harness->sticky_and_above("p"); }));
  // Transparent where a compositor blends it; opaque where nothing would clear its earlier frames.
  EXPECT_EQ(harness->rgba("p"), harness->composited());
  ASSERT_TRUE(w().set_collection("p", 0));
  EXPECT_TRUE(harness->settle([&] { return !harness->sticky_and_above("p"); }));

  harness->close_by_window_manager("p");
  EXPECT_TRUE(w().exists("p"));

  WindowSpec plain;
  plain.label = plain.title = "plain";
  plain.url = "about:blank";
  ASSERT_TRUE(w().create(plain));
  std::vector<WindowEventKind> heard;
  ASSERT_TRUE(w().on_event("plain", [&](const WindowEvent& e) { heard.push_back(e.kind); }));
  harness->close_by_window_manager("plain");
  EXPECT_FALSE(w().exists("plain"));
  // What tells a close by the user from one by the program: the window's end reaches its handlers.
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), WindowEventKind::destroyed);
}

// A compositing manager of the rig's desktop, started for one test and stopped with it.
class Compositor {
 public:
  Compositor() {
    char name[] = "xcompmgr";
    char* argv[] = {name, nullptr};
    if (::posix_spawnp(&pid_, name, nullptr, nullptr, argv, environ) != 0) pid_ = 0;
  }
  ~Compositor() { stop(); }
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;
  bool started() const { return pid_ > 0; }
  void stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
};

TEST(GtkComposition, TransparentWindowsFollowACompositorThatComesAndGoes) {
  if (!std::getenv("VORN_RIG")) GTEST_SKIP() << "needs the rig (tests/rig/run)";
  if (std::getenv("VORN_RIG_COMPOSITED")) GTEST_SKIP() << "needs the rig's desktop without a compositor";
  gdk_set_allowed_backends("x11");
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  GtkHarness harness;
  auto& w = harness.windows();
  ASSERT_FALSE(harness.composited()) << "the rig's desktop starts without a compositor";
  WindowSpec window_spec;
  window_spec.label = window_spec.title = "glass";
  window_spec.url = "about:blank";
  window_spec.width = 200, window_spec.height = 120;
  window_spec.decorations = false, window_spec.transparent = true;
  ASSERT_TRUE(w.create(window_spec));
  ASSERT_TRUE(w.set_position("glass", LogicalPoint{150, 130}));
  EXPECT_FALSE(harness.rgba("glass"));

  Compositor compositor;
  ASSERT_TRUE(compositor.started());
  EXPECT_TRUE(harness.settle([&] { return harness.composited() && harness.rgba("glass"); }));
  // Built again with the new visual: still shown, where it stood.
  EXPECT_TRUE(*w.is_visible("glass"));
  double scale = *w.scale_factor("glass");
  EXPECT_TRUE(harness.settle([&] {
    auto p = harness.real_position("glass");
    return p && p->x == saturating_round(150 * scale) && p->y == saturating_round(130 * scale);
  }));

  compositor.stop();
  EXPECT_TRUE(harness.settle([&] { return !harness.composited() && !harness.rgba("glass"); }));
  EXPECT_TRUE(*w.is_visible("glass"));
}

INSTANTIATE_TEST_SUITE_P(Adapters, WindowContract, ::testing::Values(Adapter::fake, Adapter::gtk),
                         [](const auto& info) { return info.param == Adapter::fake ? "Fake" : "Gtk"; });

}  // namespace
}  // namespace vorn
