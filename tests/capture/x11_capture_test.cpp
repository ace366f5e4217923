/*
 * Runs capture_screen through the dispatcher against a real X server. The app's window is played
 * by an X window of the test. The test checks that this window is hidden for the grab and shown
 * afterwards, and that the result is the root's four-quadrant pattern scaled to 1400 x 788. A
 * second test points DISPLAY at a missing server and expects the fixed no-screen error.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <future>

#include "capture/capture_commands.h"
#include "core/app.h"
#include "core/dispatcher.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_windows.h"
#include "fakes/test_app.h"
#include "jpeg_layout.h"
#include "lib/command_table.h"
#include "platform/linux/x11_screen_grabber.h"
#include "platform/screen_grabber.h"

// Last: Xlib defines macros (None, Status, Bool) that clash with the headers above; Status is ours below.
#include <X11/Xlib.h>
#undef Status

namespace vorn {
namespace {

// Packs the channels as red << 16 | green << 8 | blue.
unsigned long pixel(int r, int g, int b) {
  return (static_cast<unsigned long>(r) << 16) | (g << 8) | b;
}

// The app's one window, "app", as the capture sees it: an X window of the test, counted when hidden.
class XWindowAsAppWindow final : public WindowVisibility {
 public:
  // Holds references, not values: the fixture builds this object before SetUp opens the display
  // and creates the window, and the later values are seen through them.
  XWindowAsAppWindow(Display*& display, Window& window, int& hides)
      : display_(display), window_(window), hides_(hides) {}
  // Only the label "app" exists.
  bool exists(std::string_view label) const override { return label == "app"; }
  std::vector<std::string> labels() const override { return {"app"}; }
  Status show(std::string_view) override {
    XMapRaised(display_, window_);
    XSync(display_, False);
    return {};
  }
  Status hide(std::string_view) override {
    ++hides_;
    XUnmapWindow(display_, window_);
    XSync(display_, False);
    return {};
  }
  Status focus(std::string_view) override { return {}; }
  // Visible means the window is mapped and viewable.
  Result<bool> is_visible(std::string_view) const override {
    XWindowAttributes attributes{};
    XGetWindowAttributes(display_, window_, &attributes);
    return attributes.map_state == IsViewable;
  }

 private:
  Display*& display_;
  Window& window_;
  int& hides_;
};

// Under the test's Xvfb (1920 x 1080): a root of four coloured quadrants and one window of the "app", a
// magenta rectangle inside the red quadrant.
struct X11CaptureTest : testing::Test, TestApp {
  X11CaptureTest() : TestApp(1, 2) {}
  Display* display = nullptr;
  Window app_window = 0;
  int hides = 0;
  // Declared after display, app_window and hides, so the references bind to members that are
  // already constructed.
  XWindowAsAppWindow app_windows{display, app_window, hides};
  X11ScreenGrabber grabber;

  void SetUp() override {
    // Skipped, not failed, when no X server is named.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Window root = DefaultRootWindow(display);
    int screen = DefaultScreen(display);
    // The sample points below depend on a 1920-wide screen.
    ASSERT_EQ(DisplayWidth(display, screen), 1920);
    Pixmap pattern = XCreatePixmap(display, root, 1920, 1080, DefaultDepth(display, screen));
    GC gc = XCreateGC(display, pattern, 0, nullptr);
    const unsigned long colours[4] = {pixel(255, 0, 0), pixel(0, 255, 0), pixel(0, 0, 255), pixel(255, 255, 255)};
    for (int q = 0; q < 4; ++q) {
      XSetForeground(display, gc, colours[q]);
      // q % 2 picks the column and q / 2 the row, giving the same quadrant layout as the JPEG
      // tests.
      XFillRectangle(display, pattern, gc, (q % 2) * 960, (q / 2) * 540, 960, 540);
    }
    XFreeGC(display, gc);
    XSetWindowBackgroundPixmap(display, root, pattern);
    XClearWindow(display, root);
    // The pixmap can be freed here, because the server keeps the window's background itself.
    XFreePixmap(display, pattern);

    XSetWindowAttributes attributes{};
    // Override-redirect keeps any window manager from moving or decorating the window, so it stays
    // at (100, 100).
    attributes.override_redirect = True;
    attributes.background_pixel = pixel(255, 0, 255);
    // It is 600 x 300 at (100, 100), wholly inside the red quadrant (0..960, 0..540).
    app_window = XCreateWindow(display, root, 100, 100, 600, 300, 0, CopyFromParent, InputOutput, CopyFromParent,
                               CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, app_window);
    XSync(display, False);

    register_capture_commands(dispatcher, {app_windows, grabber});
  }
  void TearDown() override {
    if (display) XCloseDisplay(display);
  }

  Result<Json> capture() {
    // The reply arrives through the callback; the future blocks until it has been set.
    std::promise<Result<Json>> answer;
    EXPECT_TRUE(dispatcher.invoke({"capture_screen", Json::object()}, [&](Result<Json> r) { answer.set_value(r); }));
    return answer.get_future().get();
  }
};

TEST_F(X11CaptureTest, TheRootIsCapturedWithoutTheAppsWindows) {
  auto url = capture();
  ASSERT_TRUE(url) << url.error();
  auto picture = decode_jpeg(decode_data_url(url->get<std::string>()));
  ASSERT_EQ(picture.width, 1400);
  ASSERT_EQ(picture.height, 788);
  auto near = [&](int x, int y, std::array<int, 3> want) {
    auto got = picture.at(x, y);
    for (int i = 0; i < 3; ++i)
      if (std::abs(got[i] - want[i]) > 16) return false;
    return true;
  };
  // At scale 1400/1920 ≈ 0.729, the point (350, 197) maps back to about (480, 270), the middle of
  // the app's window.
  EXPECT_TRUE(near(350, 197, {255, 0, 0}));  // where the app's window stood: the red quadrant beneath it
  EXPECT_TRUE(near(150, 120, {255, 0, 0}));
  EXPECT_TRUE(near(1050, 197, {0, 255, 0}));
  EXPECT_TRUE(near(350, 590, {0, 0, 255}));
  EXPECT_TRUE(near(1050, 590, {255, 255, 255}));
  // Exactly one hide for one capture.
  EXPECT_EQ(hides, 1);
  XWindowAttributes shown{};
  XGetWindowAttributes(display, app_window, &shown);
  EXPECT_EQ(shown.map_state, IsViewable);  // shown again after the grab
}

TEST(X11CaptureWithoutDisplay, SaysThereIsNoScreen) {
  RecordingEvents events;
  Runtime runtime{1, 2};
  InlineMainThread main;
  App app{events, runtime, main};
  Dispatcher dispatcher{app, kCommandTable};
  RecordingWindows windows;
  X11ScreenGrabber grabber;
  // Recording windows stand in here, since no X window exists.
  register_capture_commands(dispatcher, {windows, grabber});
  std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  // Nothing listens on display :987, so opening the display fails.
  setenv("DISPLAY", ":987", 1);  // no server there
  std::promise<Result<Json>> answer;
  ASSERT_TRUE(dispatcher.invoke({"capture_screen", Json::object()}, [&](Result<Json> r) { answer.set_value(r); }));
  auto result = answer.get_future().get();
  // DISPLAY is restored before the assertions, because a failing ASSERT returns early and would
  // leave it changed for later tests.
  if (saved.empty())
    unsetenv("DISPLAY");
  else
    setenv("DISPLAY", saved.c_str(), 1);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "No screen available to capture");
}

}  // namespace
}  // namespace vorn
