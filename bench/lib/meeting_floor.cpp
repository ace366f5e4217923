/*
 * Runs the app's window stack on its own: GTK on X11, a temporary data folder, the app's window
 * system, web engine, page operations and bridge router, with app commands answered from a fixed
 * table for a returning user. After "main" is created and shown, the GTK loop watches standard
 * input, and each complete line is taken as a window label and opened from kWindowTable if it
 * names a panel. Floor is the state shared with the input callback: the window system, the
 * unfinished line and the input watch. SIGTERM quits the loop, the scoped objects are destroyed,
 * and the temporary folder is then removed.
 */
#include "bench/lib/meeting_floor.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "account/http/api_base_url.h"
#include "config/asset_table.h"
#include "config/build_settings.h"
#include "config/generated_context.h"
#include "core/dispatcher.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/linux/gtk_file_dialog.h"
#include "platform/linux/gtk_main_thread.h"
#include "platform/linux/gtk_window_system.h"
#include "platform/linux/page_events.h"
#include "platform/linux/shell_app.h"
#include "platform/linux/web_engine.h"
#include "platform/picked_paths.h"
#include "platform/shell/app_scheme.h"
#include "platform/shell/bridge_router.h"
#include "platform/shell/page_operations.h"
#include "platform/window_table.h"
#include "windows/panel_window.h"

namespace vorn::bench {
namespace {

// The app's answers to the questions its start-up asks, for a returning user.
Result<Json> returning_user_answer(const CommandCall& call) {
  // Any command not named here falls through to command_not_found.
  if (call.name == "get_auth_state") return Json{{"isAuthenticated", true}, {"token", "floor-token"}};
  if (call.name == "get_settings") return Json{{"hasSeenTutorial", true}};
  if (call.name == "get_permissions_status")
    return Json{{"screen", "granted"}, {"accessibility", "granted"}, {"platform", "linux"}, {"sessionType", "x11"}};
  if (call.name == "get_microphone_status") return Json("granted");
  return fail(command_not_found(call.name));
}

struct Floor {
  gtk::GtkWindowSystem& windows;
  std::string pending;  // the part of standard input after the last newline
  gtk::SourceId input;
};

// Only an entry whose label matches and whose kind is panel is opened; the first match is created,
// shown only if creation succeeded, and any error is printed. A label with no such entry prints
// "not a panel of the app".
void open_panel(gtk::GtkWindowSystem& windows, const std::string& label) {
  for (const auto& info : kWindowTable) {
    if (info.label != label || info.kind != WindowKind::panel) continue;
    auto created = windows.create(panel_window_spec(info.label, info.route, info.size.width, info.size.height));
    if (created) created = windows.show(label);
    if (!created) std::fprintf(stderr, "%s: %s\n", label.c_str(), created.error().c_str());
    return;
  }
  std::fprintf(stderr, "%s: not a panel of the app\n", label.c_str());
}

gboolean on_input(gint fd, GIOCondition, gpointer floor_ptr) {
  auto& floor = *static_cast<Floor*>(floor_ptr);
  char buffer[256];
  ssize_t got = read(fd, buffer, sizeof buffer);
  if (got <= 0) {
    // End of input or a read error removes the watch; windows already open stay, and the loop runs
    // on until SIGTERM.
    floor.input.ended();
    return G_SOURCE_REMOVE;
  }
  floor.pending.append(buffer, static_cast<std::size_t>(got));
  // One read may hold several lines or part of one; complete lines are handled in order and the
  // tail waits in pending. Example: reads "listen\nin" then "put\n" open "listen" and then
  // "input". Empty lines are skipped.
  for (auto end = floor.pending.find('\n'); end != std::string::npos; end = floor.pending.find('\n')) {
    std::string label = floor.pending.substr(0, end);
    floor.pending.erase(0, end + 1);
    if (!label.empty()) open_panel(floor.windows, label);
  }
  return G_SOURCE_CONTINUE;
}

gboolean on_end(gpointer) {
  // gtk_main returns once this dispatch ends; returning G_SOURCE_CONTINUE keeps the signal watch
  // installed.
  gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

int run_meeting_floor(int argc, char** argv) {
  // Restricting GDK to X11 must happen before gtk_init to take effect.
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);
  auto context = build_context_on_config_thread(embedded_assets());
  if (!context) {
    std::fprintf(stderr, "%s\n", context.error().c_str());
    return 1;
  }
  // The XXXXXX part is replaced to make a fresh folder under the system temporary directory; null
  // means it could not be made.
  gtk::GCharPtr made(g_dir_make_tmp("vorn-floor-XXXXXX", nullptr));
  if (!made) return 1;
  std::filesystem::path data_dir(made.get());
  {
    gtk::GtkMainThread main;
    gtk::GtkWindowSystem windows;
    gtk::PageEvents events{windows, main};
    gtk::GtkFileDialog dialog(windows);
    PickedPaths picked;
    PageOperations operations(
        {windows, events, dialog, picked, []() -> Status { return fail(not_supported("plugin:process|restart")); }});
    // Every app command from a page is answered synchronously from returning_user_answer.
    BridgeRouter router(&operations, [](CommandCall call, BridgeReply reply) { reply(returning_user_answer(call)); });
    gtk::WebEngine engine(embedded_assets(), data_dir, gtk::AutomationMode::off,
                          page_content_security_policy(api_base_url(), kTutorialMediaUrl), router, main);
    windows.start(engine);
    // Held until its page has loaded, which then shows "main" itself once its frame is set.
    auto created = windows.create(gtk::spec_from_config(context->windows.front()));
    if (created) created = windows.show("main");
    if (!created) {
      std::fprintf(stderr, "main: %s\n", created.error().c_str());
      return 1;
    }
    Floor floor{windows, {}, {}};
    // Watches descriptor 0 for input; &floor stays valid because floor lives until after gtk_main
    // returns.
    floor.input = gtk::SourceId(g_unix_fd_add(0, G_IO_IN, &on_input, &floor));
    gtk::SourceId end(g_unix_signal_add(SIGTERM, &on_end, nullptr));
    gtk_main();
  }
  std::error_code ignored;
  // Removal errors are ignored, so the exit status stays 0.
  std::filesystem::remove_all(data_dir, ignored);
  return 0;
}

}  // namespace vorn::bench
