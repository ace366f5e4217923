// A transparent panel of ours on a composited screen, as the user sees it: the page's translucent light
// glass blended over what lies below, and, once the page has changed, nothing left of what it showed
// before. Read from the screen itself, over a backdrop window of known colour, with each of the two
// compositing managers of the rig.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "config/asset_table.h"
#include "fakes/brotli_bytes.h"
#include "platform/linux/gtk_main_thread.h"
#include "platform/linux/gtk_window_system.h"
#include "platform/linux/web_engine.h"
#include "platform/shell/app_scheme.h"
#include "platform/shell/bridge_router.h"

// Xlib, last: it defines Status as a macro.
#include <X11/Xutil.h>
#include <gdk/gdkx.h>
#undef Status

namespace vorn::gtk {
namespace {

struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The light glass: white at 60 %, over a blue backdrop; an opaque dark card lies on it at first.
constexpr Rgb kBackdrop{32, 96, 160};
constexpr double kGlassAlpha = 0.6;
constexpr int kTolerance = 4;  // per channel: the compositors round differently
constexpr int kWidth = 240, kHeight = 160;

Rgb blend(Rgb over, double alpha, Rgb under) {
  auto mix = [&](int a, int b) { return int(std::lround(alpha * a + (1 - alpha) * b)); };
  return {mix(over.r, under.r), mix(over.g, under.g), mix(over.b, under.b)};
}

bool near(Rgb a, Rgb b) {
  return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance && std::abs(a.b - b.b) <= kTolerance;
}

// The page drops its card when its address moves to "#/changed" (a page that opens there never shows
// it), and says in its title when it has painted twice since.
constexpr std::string_view kPage = R"(<!doctype html>
<style>
  html, body { margin: 0; height: 100%; background: transparent; }
  #glass { position: fixed; inset: 0; background: rgba(255, 255, 255, 0.6); }
  #card { position: fixed; left: 30px; top: 30px; width: 180px; height: 100px; background: #181818;
          color: #fff; font: 20px sans-serif; }
</style>
<div id="glass"></div>
<div id="card">An old note<br>with its text</div>
<script src="/glass.js"></script>)";
constexpr std::string_view kScript = R"(
const change = () => {
  if (location.hash !== "#/changed") return;
  document.getElementById("card")?.remove();
  requestAnimationFrame(() => requestAnimationFrame(() => { document.title = "changed"; }));
};
addEventListener("hashchange", change);
change();
// A page that sets its window's frame itself, and shows the window then.
if (location.hash === "#/frames-itself") window.__vornFramesItself = true;
)";

struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("vorn-paint-" + std::to_string(::getpid()));
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// A compositing manager started for one test, unless the rig already runs one.
class Compositor {
 public:
  explicit Compositor(const std::string& name) {
    std::vector<std::string> args{name};
    if (name == "picom") args = {"picom", "--backend", "xrender", "--no-vsync", "--config", "/dev/null"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
  }
  ~Compositor() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  Compositor(const Compositor&) = delete;
  Compositor& operator=(const Compositor&) = delete;
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = 0;
};

// Runs the main loop until `done` holds; false when it never did (a guard against a hang only).
bool settle(const std::function<bool()>& done) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    if (done()) return true;
    g_usleep(10000);
  }
  return done();
}

// The screen as the user sees it, read from the root window over a connection of its own.
class Screen {
 public:
  Screen() : display_(XOpenDisplay(nullptr), &XCloseDisplay) {}
  // A plain window of one colour, which the window manager leaves alone.
  void backdrop(int x, int y, int width, int height, Rgb color) {
    Display* d = display_.get();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = (color.r << 16) | (color.g << 8) | color.b;
    backdrop_ = XCreateWindow(d, DefaultRootWindow(d), x, y, width, height, 0, CopyFromParent, InputOutput,
                              CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(d, backdrop_);
    XLowerWindow(d, backdrop_);
    XSync(d, False);
  }
  ~Screen() {
    if (backdrop_) XDestroyWindow(display_.get(), backdrop_);
    XSync(display_.get(), False);
  }
  std::vector<Rgb> read(int x, int y, int width, int height) {
    auto destroy = [](XImage* image) { XDestroyImage(image); };
    std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(display_.get(), DefaultRootWindow(display_.get()), x, y, width, height, AllPlanes, ZPixmap));
    std::vector<Rgb> out;
    if (!image) return out;
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < width; ++col) {
        unsigned long p = XGetPixel(image.get(), col, row);
        out.push_back({int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)});
      }
    return out;
  }
  Rgb at(int x, int y) {
    auto one = read(x, y, 1, 1);
    return one.empty() ? Rgb{} : one[0];
  }

 private:
  std::unique_ptr<Display, decltype(&XCloseDisplay)> display_;
  Window backdrop_ = 0;
};

class WindowPaint : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (!std::getenv("VORN_RIG")) GTEST_SKIP() << "needs the rig (tests/rig/run)";
    const char* rig = std::getenv("VORN_RIG_COMPOSITED");
    std::string running = rig ? rig : "";
    if (!running.empty() && running != GetParam()) GTEST_SKIP() << "the rig runs " << running;
    gdk_set_allowed_backends("x11");
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    if (running.empty()) {
      compositor_ = std::make_unique<Compositor>(GetParam());
      ASSERT_TRUE(compositor_->started());
    }
    ASSERT_TRUE(settle([] { return gdk_screen_is_composited(gdk_screen_get_default()); }));
    engine_.emplace(table_, data_.path, AutomationMode::off, page_content_security_policy("", ""), router_, main_);
    windows_.start(*engine_);
  }

  void open(const std::string& label, int x, int y, std::string_view route) {
    WindowSpec glass;
    glass.label = glass.title = label;
    glass.url = app_page_url(route);
    glass.width = kWidth, glass.height = kHeight;
    glass.decorations = false, glass.transparent = true, glass.resizable = false, glass.visible = false;
    glass.always_on_top = true;
    ASSERT_TRUE(windows_.create(glass));
    ASSERT_TRUE(windows_.make_panel(label));
    ASSERT_TRUE(windows_.set_position(label, LogicalPoint{double(x), double(y)}));
    ASSERT_TRUE(windows_.show(label));
  }

  // Moves the window's page to its changed content; done once it has painted that.
  void change_page(const std::string& label) {
    auto* view = WEBKIT_WEB_VIEW(gtk_bin_get_child(GTK_BIN(windows_.toplevel(label))));
    webkit_web_view_load_uri(view, app_page_url("#/changed").c_str());
    ASSERT_TRUE(settle([&] {
      const char* title = webkit_web_view_get_title(view);
      return title && std::string_view(title) == "changed";
    }));
  }

  TempDir data_;
  std::vector<std::uint8_t> page_ = brotli(kPage), script_ = brotli(kScript);
  std::array<Asset, 2> assets_{Asset{"/glass.js", script_}, Asset{"/index.html", page_}};
  AssetTable table_{assets_};
  BridgeRouter router_{nullptr, [](CommandCall, BridgeReply) {}};
  GtkMainThread main_;
  std::unique_ptr<Compositor> compositor_;
  std::optional<WebEngine> engine_;
  GtkWindowSystem windows_;
  Screen screen_;
};

TEST_P(WindowPaint, ShowsTheBlendOverTheBackdropAndNothingOfAnEarlierFrame) {
  screen_.backdrop(60, 60, 2 * kWidth + 120, kHeight + 80, kBackdrop);
  const int x = 100, y = 100, fresh_x = x + kWidth + 20;
  const Rgb glass = blend({255, 255, 255}, kGlassAlpha, kBackdrop);
  open("changed", x, y, "#/glass");
  // The glass around the card, and the card where its text leaves it bare (its lower right corner).
  const int card_x = 180, card_y = 115;
  ASSERT_TRUE(settle([&] {
    return near(screen_.at(x + 10, y + 10), glass) && screen_.at(x + card_x, y + card_y).r < 60;
  })) << "glass at "
      << screen_.at(x + 10, y + 10).r << "," << screen_.at(x + 10, y + 10).g << "," << screen_.at(x + 10, y + 10).b
      << ", expected " << glass.r << "," << glass.g << "," << glass.b;

  change_page("changed");
  open("fresh", fresh_x, y, "#/changed");
  ASSERT_TRUE(settle([&] { return near(screen_.at(fresh_x + 40, y + 40), glass); }));

  // Pixel for pixel what a window that never showed the card shows, and all of it the glass.
  int differing = 0, not_glass = 0;
  std::vector<Rgb> changed, fresh;
  bool same = settle([&] {
    changed = screen_.read(x, y, kWidth, kHeight), fresh = screen_.read(fresh_x, y, kWidth, kHeight);
    differing = not_glass = 0;
    for (std::size_t i = 0; i < changed.size() && i < fresh.size(); ++i) {
      differing += !near(changed[i], fresh[i]);
      not_glass += !near(changed[i], glass);
    }
    return !changed.empty() && differing == 0 && not_glass == 0;
  });
  auto text = [](Rgb c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); };
  const std::size_t corner = 10 * kWidth + 10, card = std::size_t(card_y) * kWidth + card_x;
  EXPECT_TRUE(same) << differing << " pixels differ from a fresh window's, " << not_glass << " are not the glass "
                    << text(glass) << "; at the corner " << text(changed.at(corner)) << " against "
                    << text(fresh.at(corner)) << ", where the card was " << text(changed.at(card)) << " against "
                    << text(fresh.at(card));
}

TEST_P(WindowPaint, APageThatFramesItsWindowKeepsItUnmappedUntilItShowsIt) {
  open("plain", 100, 100, "#/glass");
  open("framed", 400, 100, "#/frames-itself");
  auto mapped = [&](const char* label) { return gtk_widget_get_mapped(GTK_WIDGET(windows_.toplevel(label))); };
  ASSERT_TRUE(settle([&] { return mapped("plain"); }));
  // Its show was held for the load, then dropped: the page shows the window when its frame is set.
  ASSERT_TRUE(settle([&] { return !windows_.is_visible("framed").value_or(true); }));
  EXPECT_FALSE(mapped("framed"));
  ASSERT_TRUE(windows_.show("framed"));
  EXPECT_TRUE(settle([&] { return mapped("framed"); }));
}

INSTANTIATE_TEST_SUITE_P(Compositors, WindowPaint, ::testing::Values("xcompmgr", "picom"),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace vorn::gtk
