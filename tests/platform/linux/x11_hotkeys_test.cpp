// Real key grabs on the rig's X server: a second X client stands for another program, xdotool for the user.
#include "platform/linux/x11_hotkeys.h"

#include <algorithm>
#include <cstdlib>
#include <future>

#include "core/dispatcher.h"
#include "lib/app_settings.h"
#include "lib/command_table.h"
#include "shortcuts/log_capture.h"
#include "shortcuts/shortcut_fixture.h"
#include "shortcuts/window_layer_actions.h"

// Last: Xlib's macros (Status, None, Bool) would rewrite the names above.
#include <X11/Xlib.h>
#include <gtk/gtk.h>

namespace vorn {
namespace {

// Runs the main loop until `done` holds or five seconds pass.
template <class Pred>
bool pump_until(Pred done) {
  gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
  while (!done() && g_get_monotonic_time() < end) g_main_context_iteration(nullptr, FALSE);
  return done();
}

void type_keys(const std::string& keys) {
  ASSERT_EQ(std::system(("xdotool key " + keys).c_str()), 0) << keys;
}

int grab_error = 0;
int record_error(Display*, XErrorEvent* event) {
  grab_error = event->error_code;
  return 0;
}

// Another program on the same display, with its own connection.
class OtherClient {
 public:
  OtherClient() : display_(XOpenDisplay(nullptr)) {}
  ~OtherClient() {
    if (display_) XCloseDisplay(display_);
  }
  OtherClient(const OtherClient&) = delete;
  OtherClient& operator=(const OtherClient&) = delete;

  // Grabs the combination as our facility would (no lock keys); false when the server refuses.
  bool grab(const std::string& accelerator) {
    auto combo = parse_accelerator(accelerator);
    if (!combo || !display_) return false;
    KeyCode code = XKeysymToKeycode(display_, XStringToKeysym(combo->key.c_str()));
    unsigned mask = ((combo->modifiers & kShift) ? ShiftMask : 0) | ((combo->modifiers & kControl) ? ControlMask : 0) |
                    ((combo->modifiers & kAlt) ? Mod1Mask : 0) | ((combo->modifiers & kSuper) ? Mod4Mask : 0);
    grab_error = 0;
    auto previous = XSetErrorHandler(record_error);
    XGrabKey(display_, code, mask, DefaultRootWindow(display_), False, GrabModeAsync, GrabModeAsync);
    XSync(display_, False);
    XSetErrorHandler(previous);
    return grab_error == 0;
  }
  void release_all() {
    XUngrabKey(display_, AnyKey, AnyModifier, DefaultRootWindow(display_));
    XSync(display_, False);
  }

 private:
  Display* display_;
};

struct X11Shortcuts : ShortcutFixture {
  void SetUp() override {
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    auto real = gtk::make_x11_hotkeys();
    ASSERT_TRUE(real) << real.error();
    x11_hotkeys = *real;
    shortcuts = std::make_unique<ShortcutApp>(window_app, *x11_hotkeys, *window_actions);
  }
  std::shared_ptr<Hotkeys> x11_hotkeys;
  ShortcutWindowActions* window_actions = actions.get();
  // Presses the keys and waits for the one event that they send.
  RecordedEvent press_for_event(const std::string& keys) {
    auto before = events.events().size();
    type_keys(keys);
    EXPECT_TRUE(pump_until([&] { return events.events().size() > before; })) << keys;
    auto sent = events.events();
    return sent.size() > before ? sent[before] : RecordedEvent{};
  }
};

TEST_F(X11Shortcuts, DefaultsAreGrabbedSoNoOtherProgramGetsThem) {
  register_default_shortcuts(*shortcuts, shortcut_bindings(default_shortcut_map()));
  ASSERT_EQ(entries().size(), 13u);
  OtherClient other;
  for (const auto& binding : shortcut_bindings(default_shortcut_map()))
    EXPECT_FALSE(other.grab(binding.accelerator)) << binding.type;
  EXPECT_TRUE(other.grab("Ctrl+Shift+K"));  // a free key: the probe itself works
}

TEST_F(X11Shortcuts, KeyPressesRunTheirActionsWhateverTheLockKeys) {
  register_default_shortcuts(*shortcuts, shortcut_bindings(default_shortcut_map()));
  auto opacity = press_for_event("ctrl+shift+o");
  EXPECT_EQ(opacity.name, "toggle-background-opacity");
  auto up = press_for_event("ctrl+shift+Up");
  EXPECT_EQ(up.name, "adjust-background-opacity");
  EXPECT_EQ(up.payload, Json(10));
  auto third = press_for_event("ctrl+3");
  EXPECT_EQ(third.name, "select-suggestion-by-index");
  EXPECT_EQ(third.payload, Json(2));

  type_keys("Num_Lock Caps_Lock");
  auto down = press_for_event("ctrl+shift+Down");
  auto fourth = press_for_event("ctrl+4");
  type_keys("Num_Lock Caps_Lock");
  EXPECT_EQ(down.payload, Json(-10));
  EXPECT_EQ(fourth.payload, Json(3));

  type_keys("ctrl+shift+l");
  EXPECT_TRUE(pump_until([&] { return !actions->log().empty(); }));
  runtime.shutdown();
  EXPECT_EQ(actions->log(), std::vector<std::string>{"open listen"});
  // Each press came with its release, and releases do nothing.
  EXPECT_EQ(events.events().size(), 5u);
}

TEST_F(X11Shortcuts, KeyHeldByAnotherProgramIsReportedTaken) {
  OtherClient other;
  ASSERT_TRUE(other.grab("Super+T"));
  ASSERT_TRUE(bind("answer", "CommandOrControl+Shift+I"));
  auto done = bind("answer", "Super+T");
  ASSERT_FALSE(done);
  EXPECT_EQ(done.error(), "Shortcut Super+t is taken by another application");
  // The type has lost its shortcut, and its old key is free again.
  EXPECT_TRUE(entries().empty());
  EXPECT_TRUE(other.grab("CommandOrControl+Shift+I"));

  // At start-up the same refusal is a warning, and the other types are still bound.
  LogCapture log;
  Shortcuts shortcuts = default_shortcut_map();
  shortcuts.hide = "Super+T";
  shortcuts.answer = "Alt+I";
  register_default_shortcuts(*this->shortcuts, shortcut_bindings(shortcuts));
  EXPECT_EQ(log.matching("Failed to register default shortcut 'hide' (Super+T): Shortcut Super+t is taken by another "
                         "application")
                .size(),
            1u);
  EXPECT_EQ(entries().size(), 12u);

  other.release_all();
  EXPECT_TRUE(bind("hide", "Super+T"));
}

TEST_F(X11Shortcuts, RebindingAndClearingChangeWhichKeysAct) {
  ASSERT_TRUE(bind("suggestion1", "CommandOrControl+1"));
  ASSERT_TRUE(bind("opacity", "CommandOrControl+Shift+O"));
  ASSERT_TRUE(bind("opacity", "Alt+O"));
  // The old key no longer acts: only the marker press after it sends an event.
  type_keys("ctrl+shift+o");
  EXPECT_EQ(press_for_event("ctrl+1").name, "select-suggestion-by-index");
  EXPECT_EQ(press_for_event("alt+o").name, "toggle-background-opacity");

  ASSERT_TRUE(bind("opacity", ""));
  OtherClient other;
  EXPECT_TRUE(other.grab("Alt+O"));
  other.release_all();
  type_keys("alt+o");
  EXPECT_EQ(press_for_event("ctrl+1").name, "select-suggestion-by-index");
  EXPECT_EQ(events.names(), (std::vector<std::string>{"select-suggestion-by-index", "toggle-background-opacity",
                                                      "select-suggestion-by-index"}));
}

// What the settings panel does on the X server: one shortcut changed through the command, then "Reset
// settings" registering the thirteen defaults through it again.
TEST_F(X11Shortcuts, APanelChangeMovesTheGrabAndAResetRestoresTheDefaults) {
  register_default_shortcuts(*shortcuts, shortcut_bindings(default_shortcut_map()));
  Dispatcher dispatcher(app, kCommandTable);
  register_shortcut_commands(dispatcher, *shortcuts);
  auto register_app_shortcut = [&](std::string_view type, std::string_view accelerator) {
    std::promise<Result<Json>> answer;
    auto future = answer.get_future();
    EXPECT_TRUE(
        dispatcher.invoke(CommandCall{"register_app_shortcut",
                                      {{"shortcutType", std::string(type)}, {"accelerator", std::string(accelerator)}},
                                      false,
                                      "panel"},
                          [&answer](Result<Json> r) { answer.set_value(std::move(r)); }));
    return future.get();
  };

  ASSERT_TRUE(register_app_shortcut("listen", "Control+Shift+K"));
  OtherClient other;
  EXPECT_FALSE(other.grab("Control+Shift+K"));
  EXPECT_TRUE(other.grab("CommandOrControl+Shift+L"));  // the old key is free again
  other.release_all();

  for (const auto& binding : shortcut_bindings(default_shortcut_map()))
    ASSERT_TRUE(register_app_shortcut(binding.type, binding.accelerator)) << binding.type;
  for (const auto& binding : shortcut_bindings(default_shortcut_map()))
    EXPECT_FALSE(other.grab(binding.accelerator)) << binding.type;
  EXPECT_TRUE(other.grab("Control+Shift+K"));
}

// The real window layer behind the shortcuts, over the recording windows.
struct X11WindowLayer : X11Shortcuts {
  void SetUp() override {
    window_actions = &layer;  // in place of the recording actions of the base set-up
    X11Shortcuts::SetUp();
  }
  WindowLayerActions layer{window_app};
  bool reported(const char* label, bool visible) {
    for (const auto& e : events.events())
      if (e.name == "window-visibility-changed" && e.payload == Json{{"window", label}, {"visible", visible}})
        return true;
    return false;
  }
};

TEST_F(X11WindowLayer, TheAnswerKeyTogglesTheInputWindow) {
  open_window("main", true);
  register_default_shortcuts(*shortcuts, shortcut_bindings(default_shortcut_map()));
  type_keys("ctrl+shift+i");
  // The opening runs on a worker; its report is the last thing it does to the windows.
  ASSERT_TRUE(pump_until([&] { return reported("input", true); }));
  EXPECT_TRUE(*windows->is_visible("input"));
  EXPECT_EQ(windows->window("input").parent, "main");

  type_keys("ctrl+shift+i");
  ASSERT_TRUE(pump_until([&] { return reported("input", false); }));
  EXPECT_FALSE(*windows->is_visible("input"));
  runtime.shutdown();
  EXPECT_EQ(std::count(windows->log().begin(), windows->log().end(), "create input"), 1);
}

TEST_F(X11WindowLayer, ThePanelKeyTogglesThePanelOverlay) {
  open_window("main", true);
  open_window("listen", true);
  ASSERT_TRUE(bind("panel", "CommandOrControl+Shift+P"));
  type_keys("ctrl+shift+p");
  ASSERT_TRUE(pump_until([&] { return reported("panel", true); }));
  runtime.shutdown();  // the open task has ended: the windows are ours to read
  EXPECT_TRUE(windows->window("panel").visible);
  EXPECT_TRUE(windows->window("panel").panel);
  EXPECT_FALSE(windows->window("listen").visible);
  EXPECT_TRUE(reported("listen", false));

  type_keys("ctrl+shift+p");
  ASSERT_TRUE(pump_until([&] { return reported("panel", false); }));
  EXPECT_FALSE(windows->window("panel").visible);
  EXPECT_TRUE(windows->window("listen").visible);
  EXPECT_TRUE(reported("listen", true));
}

}  // namespace
}  // namespace vorn
