#include "lib/permission_commands.h"

#include <fmt/format.h>

#include <array>
#include <cstdlib>

#include "core/dispatcher.h"
#include "platform/child_process.h"
#include "platform/microphone_status.h"
#include "platform/program_launch.h"

namespace vorn {

namespace {

// The desktop settings programs that show a kind's settings, in order of preference.
struct SettingsProgram {
  std::string_view kind;
  std::string_view program;
  std::string_view argument;
};

constexpr std::array<SettingsProgram, 4> kSettingsPrograms{{
    {"screen", "gnome-control-center", "privacy"},
    {"microphone", "gnome-control-center", "sound"},
    {"microphone", "pavucontrol", "--tab=4"},
    {"accessibility", "gnome-control-center", "universal-access"},
}};

constexpr std::array<std::string_view, 3> kPermissionKinds{"screen", "microphone", "accessibility"};

// "restricted": no sound server answered, or it has no input source; the user cannot grant that away.
std::string_view microphone_status_word(bool usable) {
  return usable ? "granted" : "restricted";
}

// The app itself always runs on X11, through XWayland on a Wayland desktop, where key grabs and screen
// grabs reach only X11 windows: the page tells the user so.
std::string_view session_type() {
  const char* declared = std::getenv("XDG_SESSION_TYPE");
  if (declared && std::string_view(declared) == "wayland") return "wayland";
  if (declared && std::string_view(declared) == "x11") return "x11";
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return wayland && *wayland ? "wayland" : "x11";
}

Result<Json> get_permissions_status(App&, const CommandCall&) {
  return Json{{"screen", "granted"},
              {"accessibility", "granted"},
              {"platform", "linux"},
              {"sessionType", std::string(session_type())}};
}

Result<Json> request_screen_capture_access(App&, const CommandCall&) {
  return Json(true);
}

Result<Json> get_microphone_status(MicrophoneStatus& microphone, App&, const CommandCall&) {
  return Json(std::string(microphone_status_word(microphone.has_usable_input())));
}

Result<Json> request_microphone_access(MicrophoneStatus& microphone, App&, const CommandCall&) {
  return Json(microphone.has_usable_input());
}

// Opens the first installed settings program for the kind. Answers whether one was opened: without one
// the call succeeds doing nothing, and the page says what to check instead of saying it opened them.
Result<Json> open_settings_pane(App&, const CommandCall& call) {
  auto kind = VORN_TRY(Args(call).get<std::string>("kind"));
  if (std::ranges::find(kPermissionKinds, kind) == kPermissionKinds.end())
    return fail(fmt::format("Unknown permission kind: {}", kind));
  for (const auto& entry : kSettingsPrograms) {
    if (entry.kind != kind) continue;
    auto program = find_program(entry.program);
    if (!program) continue;
    auto launched = spawn_child({.program = *program,
                                 .args = {std::string(entry.argument)},
                                 .input = ChildStream::null(),
                                 .life = ChildLife::detached});
    if (!launched) return fail(fmt::format("Failed to launch {}: {}", program->string(), launched.error()));
    return Json(true);
  }
  return Json(false);
}

}  // namespace

void register_permission_commands(Dispatcher& dispatcher, MicrophoneStatus& microphone) {
  dispatcher.bind("get_permissions_status", get_permissions_status);
  dispatcher.bind("request_screen_capture_access", request_screen_capture_access);
  dispatcher.bind("get_microphone_status", over(microphone, get_microphone_status));
  dispatcher.bind("request_microphone_access", over(microphone, request_microphone_access));
  dispatcher.bind("open_settings_pane", open_settings_pane);
}

}  // namespace vorn
