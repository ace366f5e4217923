#pragma once
// The desktop shell: a unique GtkApplication owning the main loop, the windows, the bridge and the
// events. Built in two steps: hooks and facilities first, then run() with the fixed configuration.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/generated_context.h"
#include "core/app.h"
#include "platform/deep_link_hub.h"
#include "platform/dialog_paths.h"
#include "platform/opener.h"
#include "platform/shell/bridge_router.h"
#include "platform/window_system.h"

namespace vorn::gtk {

struct ShellOptions {
  bool automation = false;  // lets WebKitWebDriver drive the windows (--automation)
  std::string backend_url;  // the one remote origin the pages may connect to
  std::string media_url;    // the tutorial's videos: the one remote origin the pages may play media from
};

// Reads the shell's own options from the command line.
ShellOptions shell_options(int argc, char** argv);

// A window of the fixed configuration as the shell creates it.
WindowSpec spec_from_config(const WindowConfig& config);

using SetupHook = std::function<Status(App&)>;
using SecondInstanceHook = std::function<void(App&, const std::vector<std::string>& args, const std::string& cwd)>;

class ShellApp {
 public:
  explicit ShellApp(ShellOptions options);
  ~ShellApp();
  ShellApp(const ShellApp&) = delete;
  ShellApp& operator=(const ShellApp&) = delete;

  App& app();
  std::shared_ptr<DeepLinkHub> deep_links();
  std::shared_ptr<WindowSystem> windows();
  // The paths the shell's file dialog returned in this process.
  std::shared_ptr<const DialogPaths> dialog_paths();
  void on_second_instance(SecondInstanceHook hook);
  void on_setup(SetupHook hook);
  void on_command(CommandHook hook);
  // Where links that leave the app's pages are opened (the same opener as the commands').
  void open_links_with(std::shared_ptr<UrlOpener> opener);

  // A quit (the command, an update's restart, or SIGTERM, SIGINT and SIGHUP from the desktop) first lets
  // every page store what it still owes, waiting at most `limit`, and only then ends the loop.
  void flush_pages_before_quit(std::chrono::milliseconds limit);

  // Registers the single instance; a later launch hands its arguments to the running one and returns 0.
  // The first launch creates the configured windows, runs the setup hook and then the loop.
  int run(const GeneratedContext& context, int argc, char** argv);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::gtk
