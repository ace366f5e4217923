/*
 * These tests cover the plain-window commands. The fixture registers the commands on the test
 * app's dispatcher against a recording window system, and each test calls a command by name. It
 * then checks the specs, state and request log the fake kept. kBuilt holds each window's command
 * names, label and expected spec, so most tests loop over all three windows. The close flags are
 * shared between the commands and the windows' handlers. They decide whether a window's end quits
 * the app: it must not when the program asked for the close, and it must when the window manager
 * closed the window.
 */
#include "windows/plain_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

#include "fakes/recording_windows.h"
#include "fakes/test_app.h"

namespace vorn {
namespace {

struct PlainWindowsTest : testing::Test, TestApp {
  PlainWindowsTest() { register_plain_window_commands(dispatcher, windows, closes); }
  PlainWindowCloseFlags closes;  // outlives the windows, whose handlers hold its flags
  RecordingWindows windows;

  bool quit() const { return main.quit_requested; }
  // Keeps the log lines that end in a space and the label, and returns each one's first word, the
  // request name. For example, "focus auth" yields "focus".
  std::vector<std::string> requests_for(std::string_view label) const {
    std::vector<std::string> out;
    for (const auto& line : windows.log())
      if (line.ends_with(" " + std::string(label))) out.push_back(line.substr(0, line.find(' ')));
    return out;
  }
};

struct Built {
  const char* open;
  const char* close;
  const char* label;
  PlainWindow window;
  const char* title;
  int width, height, min_width, min_height;
  bool resizable, shown, on_top;
};

// Only the update window is built hidden. Auth is the one window that is not resizable, and its
// minimum size of 0 by 0 leaves it unconstrained.
const Built kBuilt[] = {
    {"open_auth_window", "close_auth_window", "auth", PlainWindow::auth, "Sign in", 440, 480, 0, 0, false, true, true},
    {"open_permissions_window", "close_permissions_window", "permissions", PlainWindow::permissions, "Permissions", 640,
     720, 480, 560, true, true, false},
    {"open_update_window", "close_update_window", "update", PlainWindow::update, "Update Available", 560, 680, 480, 560,
     true, false, true},
};

TEST_F(PlainWindowsTest, OpensEachWindowTitledOpaqueAndPaintedWithItsRouteAndSize) {
  for (const auto& c : kBuilt) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(call(c.open).value(), nullptr);
    ASSERT_TRUE(windows.exists(c.label));
    const auto& w = windows.window(c.label);
    const auto& spec = w.window_spec;
    EXPECT_EQ(spec.url, "vorn-app://localhost/#/" + std::string(c.label));
    // The URL and the init script both point the page at the hash route named by the label.
    EXPECT_EQ(spec.init_script, "window.location.hash = \"#/" + std::string(c.label) + "\";");
    EXPECT_EQ(spec.title, c.title);
    EXPECT_EQ(std::tuple(spec.width, spec.height, spec.min_width, spec.min_height),
              std::tuple(c.width, c.height, c.min_width, c.min_height));
    EXPECT_EQ(std::tuple(spec.resizable, spec.decorations, spec.transparent, w.on_top),
              std::tuple(c.resizable, true, false, c.on_top));
    EXPECT_EQ(w.visible, c.shown);
    ASSERT_TRUE(w.background);
    // The colour channels are stored as fractions, so scaling by 255 must give 11, 13 and 18 on an
    // opaque background.
    EXPECT_NEAR(w.background->red * 255, 11, 1e-9);
    EXPECT_NEAR(w.background->green * 255, 13, 1e-9);
    EXPECT_NEAR(w.background->blue * 255, 18, 1e-9);
    EXPECT_EQ(w.background->alpha, 1);
    EXPECT_FALSE(w.panel);
    // A shown window ends with focus. The hidden update window's last request is the registration
    // of its event handler.
    EXPECT_EQ(requests_for(c.label).back(), c.shown ? "focus" : "on_event");
  }
  EXPECT_FALSE(quit());
}

// "main" stands on a second monitor, at twice the scale: each window comes up in the middle of that one.
TEST_F(PlainWindowsTest, EachWindowIsCentredOnTheMonitorOfMainBeforeItShows) {
  WindowSpec main;
  main.label = "main";
  ASSERT_TRUE(windows.create(main));
  windows.scale = 2;
  windows.monitor = Monitor{"right", {3840, 0}, {5120, 2880}, 2};
  for (const auto& c : kBuilt) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(call(c.open));
    // Sizes are logical, so they are doubled at scale 2. For auth, 880 by 960 physical gives x =
    // 3840 + (5120 - 880) / 2 = 5960 and y = (2880 - 960) / 2 = 960.
    EXPECT_EQ(windows.window(c.label).position.x, 3840 + (5120 - 2 * c.width) / 2);
    EXPECT_EQ(windows.window(c.label).position.y, (2880 - 2 * c.height) / 2);
    auto requests = requests_for(c.label);
    auto placed = std::ranges::find(requests, "set_position"), shown = std::ranges::find(requests, "show");
    EXPECT_NE(placed, requests.end());
    // The position is set before the show, so the window never appears at a default place first.
    EXPECT_LT(placed, shown);
  }
}

TEST_F(PlainWindowsTest, ASecondOpenBringsSignInAndPermissionsForwardAndLeavesTheUpdatePromptAsItIs) {
  for (const auto& c : kBuilt) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(call(c.open));
    windows.clear_log();
    EXPECT_EQ(call(c.open).value(), nullptr);
    const std::vector<std::string> forward{"show", "focus"};
    // The hidden update window gets no requests on a second open, so it is not forced on screen.
    EXPECT_EQ(requests_for(c.label), c.shown ? forward : std::vector<std::string>{});
  }
  EXPECT_FALSE(windows.window("update").visible);
  EXPECT_EQ(call("show_update_window").value(), nullptr);
  EXPECT_TRUE(windows.window("update").visible);
  windows.clear_log();
  ASSERT_TRUE(call("open_update_window"));
  // Once the update window is visible, another open sends nothing at all.
  EXPECT_TRUE(windows.log().empty());
  EXPECT_TRUE(windows.window("update").visible);
}

TEST_F(PlainWindowsTest, ShowingAnUpdatePromptThatIsNotThereDoesNothing) {
  EXPECT_EQ(call("show_update_window").value(), nullptr);
  EXPECT_TRUE(windows.log().empty());
}

TEST_F(PlainWindowsTest, AFailedBuildFailsWithTheShellsText) {
  windows.fail_request("create", "auth");
  EXPECT_EQ(call("open_auth_window").error(), "create auth failed");
  EXPECT_FALSE(windows.exists("auth"));
}

TEST_F(PlainWindowsTest, TheProgramsCloseLetsTheAppRunAndTheUsersCloseQuitsIt) {
  for (const auto& c : kBuilt) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(call(c.open));
    EXPECT_EQ(call(c.close).value(), nullptr);
    EXPECT_FALSE(windows.exists(c.label));
    // A close by the program leaves no pending flag behind once the window is gone.
    EXPECT_FALSE(closes.of(c.window));
    EXPECT_FALSE(quit());

    ASSERT_TRUE(call(c.open));
    windows.close_by_window_manager(c.label);
    EXPECT_FALSE(windows.exists(c.label));
    EXPECT_TRUE(quit());
    // Resets the quit request so the next window's user close is checked afresh.
    main.quit_requested = false;
  }
}

// A close asked for while no window stands, or one whose close failed, must not swallow the user's
// close of a later window: the app would go on running with nothing on screen.
TEST_F(PlainWindowsTest, NoCloseOfTheProgramOutlivesTheWindowItWasFor) {
  struct Case {
    const char* name;
    std::function<void()> before;
  };
  const Case cases[] = {
      {"closed while absent", [&] { ASSERT_TRUE(call("close_auth_window")); }},
      {"closed twice",
       [&] {
         ASSERT_TRUE(call("open_auth_window"));
         ASSERT_TRUE(call("close_auth_window"));
         ASSERT_TRUE(call("close_auth_window"));
       }},
      {"close refused",
       [&] {
         ASSERT_TRUE(call("open_auth_window"));
         windows.fail_request("destroy", "auth");
         // The command still succeeds when destroy is refused, and its flag must not stay raised
         // for the window that survives.
         EXPECT_EQ(call("close_auth_window").value(), nullptr);
         EXPECT_TRUE(windows.exists("auth"));
         windows.allow_request("destroy", "auth");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    // Every case must leave the flag cleared before the user's close is tried.
    EXPECT_FALSE(closes.of(PlainWindow::auth));
    ASSERT_TRUE(call("open_auth_window"));
    windows.close_by_window_manager("auth");
    EXPECT_TRUE(quit());
    main.quit_requested = false;
  }
}

}  // namespace
}  // namespace vorn
