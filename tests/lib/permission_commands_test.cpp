/*
 * Tests the Linux permission commands. Screen and accessibility always report granted along with a
 * session type taken from the environment. Microphone status and requests follow the probe's
 * usable flag each time they are called. open_settings_pane launches whichever settings program is
 * found on PATH, checked with shell scripts that write their command line to a file the test
 * polls.
 */
#include "lib/permission_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <thread>

#include "core/dispatcher.h"
#include "fakes/fixed_microphone.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/test_app.h"
#include "lib/temp_folder.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct PermissionCommandsTest : testing::Test, TestApp {
  // The probe starts unusable, and registration happens in the body because probe is a member
  // initialized after the base.
  PermissionCommandsTest() : TestApp(1, 2) { register_permission_commands(dispatcher, probe); }
  FixedMicrophone probe{false};
  Result<Json> call(const char* name, Json args = Json::object()) { return call_command(dispatcher, name, args); }
};

// Sets an environment variable (nullptr: unsets it) for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Remembers the old value only when the variable is set, so the destructor either restores it
    // or unsets it.
    if (const char* old = std::getenv(name)) saved_ = old;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedEnv() { saved_ ? ::setenv(name_, saved_->c_str(), 1) : ::unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

TEST_F(PermissionCommandsTest, ScreenAndAccessibilityAreGrantedWithTheSessionTheDesktopRuns) {
  struct Case {
    const char* xdg_session_type;
    const char* wayland_display;
    const char* session;
  };
  // XDG_SESSION_TYPE decides when it is x11 or wayland. Otherwise a non-empty WAYLAND_DISPLAY
  // means wayland, and anything else, including an empty display, means x11.
  const Case cases[] = {
      {"x11", nullptr, "x11"},
      {"wayland", nullptr, "wayland"},
      {"x11", "wayland-0", "x11"},  // an X11 session says so, whatever is left in the environment
      {nullptr, "wayland-0", "wayland"},
      {"tty", "wayland-0", "wayland"},
      {nullptr, "", "x11"},
      {nullptr, nullptr, "x11"},
  };
  for (const auto& c : cases) {
    // Both variables are restored at the end of each iteration, before the next case sets its own.
    ScopedEnv session("XDG_SESSION_TYPE", c.xdg_session_type);
    ScopedEnv display("WAYLAND_DISPLAY", c.wayland_display);
    EXPECT_EQ(call("get_permissions_status").value().dump(),
              std::string(R"({"screen":"granted","accessibility":"granted","platform":"linux","sessionType":")") +
                  c.session + "\"}")
        << (c.xdg_session_type ? c.xdg_session_type : "-") << " " << (c.wayland_display ? c.wayland_display : "-");
  }
  EXPECT_EQ(call("request_screen_capture_access").value(), true);
}

TEST_F(PermissionCommandsTest, MicrophoneFollowsTheSoundServer) {
  // Each call asks the probe again, so changing usable changes both answers at once.
  EXPECT_EQ(call("get_microphone_status").value(), "restricted");  // no input source
  EXPECT_EQ(call("request_microphone_access").value(), false);
  probe.usable = true;
  EXPECT_EQ(call("get_microphone_status").value(), "granted");
  EXPECT_EQ(call("request_microphone_access").value(), true);
  probe.usable = false;
  EXPECT_EQ(call("get_microphone_status").value(), "restricted");
  EXPECT_EQ(call("request_microphone_access").value(), false);
}

// Settings programs are found on PATH; here PATH holds scripts that record the pane they were asked for.
struct SettingsPaneTest : PermissionCommandsTest {
  SettingsPaneTest() {
    if (const char* path = std::getenv("PATH")) saved_path = path;
    ::setenv("PATH", bin.path().c_str(), 1);
  }
  ~SettingsPaneTest() override { ::setenv("PATH", saved_path.c_str(), 1); }
  void install(const char* program) {
    auto script = bin.path() / program;
    // The script writes to tmp and then moves it onto launched, so wait_launch never reads a
    // half-written command line. $* appends the arguments it was given.
    std::ofstream(script) << "#!/bin/sh\necho \"" << program << " $*\" > " << (out.path() / "tmp").string()
                          << " && /bin/mv " << (out.path() / "tmp").string() << ' ' << launched().string() << '\n';
    // owner_all includes execute, which lets the shell run the script when it is found on PATH.
    fs::permissions(script, fs::perms::owner_all);
  }
  fs::path launched() const { return out.path() / "launched"; }
  // The recorded command line, or "" when nothing was launched within the wait.
  std::string wait_launch(std::chrono::milliseconds wait = 5s) {
    // Polls every 10 ms until the wait ends. It removes the file after reading, so the next call
    // waits for a new launch.
    for (auto end = std::chrono::steady_clock::now() + wait; std::chrono::steady_clock::now() < end;) {
      if (fs::exists(launched())) {
        std::stringstream text;
        text << std::ifstream(launched()).rdbuf();
        fs::remove(launched());
        return text.str();
      }
      std::this_thread::sleep_for(10ms);
    }
    return "";
  }
  TempFolder bin, out;
  std::string saved_path;
};

TEST_F(SettingsPaneTest, EachKindOpensItsPaneOfTheInstalledSettingsProgram) {
  install("pavucontrol");
  EXPECT_EQ(call("open_settings_pane", {{"kind", "microphone"}}).value(), true);
  EXPECT_EQ(wait_launch(), "pavucontrol --tab=4\n");
  // pavucontrol offers no screen pane, so the request answers false.
  EXPECT_EQ(call("open_settings_pane", {{"kind", "screen"}}).value(), false);
  // Once both programs are installed, gnome-control-center serves every kind, including
  // microphone.
  install("gnome-control-center");
  struct Case {
    const char* kind;
    const char* command;
  } cases[] = {{"screen", "gnome-control-center privacy\n"},
               {"microphone", "gnome-control-center sound\n"},
               {"accessibility", "gnome-control-center universal-access\n"}};
  for (const auto& c : cases) {
    EXPECT_EQ(call("open_settings_pane", {{"kind", c.kind}}).value(), true);
    EXPECT_EQ(wait_launch(), c.command) << c.kind;
  }
}

TEST_F(SettingsPaneTest, WithoutASettingsProgramThePaneRequestSaysSoAndDoesNothing) {
  for (const char* kind : {"screen", "microphone", "accessibility"})
    EXPECT_EQ(call("open_settings_pane", {{"kind", kind}}).value(), false) << kind;
  // No script exists, so nothing could have written into out.
  EXPECT_TRUE(fs::is_empty(out.path()));
}

TEST_F(SettingsPaneTest, AnUnknownKindIsRefusedAndOpensNothing) {
  install("gnome-control-center");
  // Kinds are case-sensitive, and an empty kind is refused with the same message.
  EXPECT_EQ(call("open_settings_pane", {{"kind", "Screen"}}).error(), "Unknown permission kind: Screen");
  EXPECT_EQ(call("open_settings_pane", {{"kind", ""}}).error(), "Unknown permission kind: ");
  EXPECT_EQ(
      call("open_settings_pane").error(),
      "invalid args `kind` for command `open_settings_pane`: command open_settings_pane missing required key kind");
  // A short wait, only to confirm that nothing was launched.
  EXPECT_EQ(wait_launch(300ms), "");
}

}  // namespace
}  // namespace vorn
