/*
 * Builds and runs the Linux desktop shell around a single GtkApplication. The constructor wires
 * the file dialog, the page operations and the bridge router inside Impl, whose field order is
 * also the order of construction. Hooks and the opener are stored before run(). run() strips
 * sign-in secret links from the arguments, registers the application and hands control to GLib.
 * The "startup" signal creates the web engine and starts the window system. Each "command-line"
 * signal either performs the first launch (windows, then the setup hook) or forwards a later
 * launch's deep links and arguments.
 */
#include "platform/linux/shell_app.h"

#include <fmt/format.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/fatal.h"
#include "core/owned.h"
#include "core/paths.h"
#include "platform/answer_file_dialog.h"
#include "platform/linux/app_registration.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/linux/gtk_file_dialog.h"
#include "platform/linux/gtk_main_thread.h"
#include "platform/linux/gtk_window_system.h"
#include "platform/linux/page_events.h"
#include "platform/linux/page_flush.h"
#include "platform/linux/process_restart.h"
#include "platform/linux/web_engine.h"
#include "platform/opener.h"
#include "platform/shell/app_scheme.h"
#include "platform/shell/page_operations.h"
#include "platform/sign_in_links.h"

namespace vorn::gtk {

// Only "--automation" is recognised; other arguments are ignored, and backend_url and media_url
// keep their defaults.
ShellOptions shell_options(int argc, char** argv) {
  ShellOptions options;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  return options;
}

WindowSpec spec_from_config(const WindowConfig& config) {
  WindowSpec window_spec;
  window_spec.label = config.label;
  // A URL already on the app scheme is kept; any other is taken as a path under the app origin, so
  // "index.html" becomes kAppOrigin + "/index.html".
  window_spec.url = config.url.starts_with(kAppScheme) ? config.url : fmt::format("{}/{}", kAppOrigin, config.url);
  window_spec.title = config.title;
  window_spec.width = config.width;
  window_spec.height = config.height;
  window_spec.visible = config.visible;
  window_spec.transparent = config.transparent;
  window_spec.decorations = config.decorations;
  window_spec.always_on_top = config.always_on_top;
  window_spec.resizable = config.resizable;
  window_spec.focus = config.focus;
  return window_spec;
}

namespace {

std::vector<std::string> command_line_arguments(GApplicationCommandLine* command_line) {
  int argc = 0;
  Owned<char*, g_strfreev> argv(g_application_command_line_get_arguments(command_line, &argc));
  // Skips argv[0]; when argc is 0 the range is empty.
  return std::vector<std::string>(argv.get() + (argc > 0 ? 1 : 0), argv.get() + argc);
}

template <class T>
std::shared_ptr<T> borrowed(T& value) {
  // The deleter does nothing, so the pointer does not own the value and must not be used after the
  // ShellApp is destroyed.
  return std::shared_ptr<T>(&value, [](T*) {});
}

// WebKit's environment, set before the runtime's threads start (setenv is not safe beside other threads).
struct WebKitEnvironment {
  WebKitEnvironment() {
    // WebKit's memory pressure monitor wakes every few seconds for the app's whole life to read the
    // system's memory figures: most of what the app did while idle. Each web process still checks its
    // own footprint against its limits. A value already in the environment is kept.
    ::setenv("WEBKIT_DISABLE_MEMORY_PRESSURE_MONITOR", "1", 0);
  }
};

}  // namespace

struct ShellApp::Impl {
  WebKitEnvironment webkit_environment;  // first: before the runtime's threads
  ShellOptions options;
  GtkMainThread main;
  Runtime runtime;
  GtkWindowSystem windows;
  // PageEvents and App hold references to members declared above them, so this order must be kept.
  PageEvents events{windows, main};
  std::shared_ptr<PickedPaths> picked = std::make_shared<PickedPaths>();
  std::unique_ptr<FileDialog> dialog;
  std::vector<std::string> argv;
  App app{events, runtime, main};
  std::shared_ptr<DeepLinkHub> deep_links = std::make_shared<DeepLinkHub>();
  std::shared_ptr<UrlOpener> opener;
  CommandHook command_hook;
  std::unique_ptr<PageOperations> operations;
  // Emplaced in the constructor body, after operations exist, because the router receives a raw
  // pointer to them.
  std::optional<BridgeRouter> router;  // over the operations, once they exist
  SetupHook setup_hook;
  SecondInstanceHook second_instance_hook;
  // Set by run(); the startup and command-line handlers dereference it, so they rely on run()
  // having set it.
  const GeneratedContext* context = nullptr;
  std::unique_ptr<WebEngine> engine;
  GObjectPtr<GtkApplication> application;
  // Separates the first command-line signal from the ones that later launches forward.
  bool started = false;

  static void on_startup(GApplication*, gpointer self);
  static gboolean on_end_signal(gpointer self);
  static int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer self);
  void first_launch();
};

ShellApp::ShellApp(ShellOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  // Automation runs answer file dialogs from a file instead of showing them.
  const char* answers = std::getenv("VORN_TEST_DIALOG_ANSWERS");
  // The answer file is used only when automation is on and the variable is set and non-empty.
  if (options.automation && answers && *answers)
    impl_->dialog = std::make_unique<AnswerFileDialog>(answers);
  else
    impl_->dialog = std::make_unique<GtkFileDialog>(impl_->windows);
  // The restart reads impl->argv when it is called, so it relaunches with the secret-free
  // arguments that run() stores.
  impl_->operations =
      std::make_unique<PageOperations>(PageOperationDeps{impl_->windows, impl_->events, *impl_->dialog, *impl_->picked,
                                                         [impl = impl_.get()] { return restart_process(impl->argv); }});
  impl_->router.emplace(impl_->operations.get(), [impl = impl_.get()](CommandCall call, BridgeReply reply) {
    // The hook is looked up on each call, so on_command may be set after construction; when no
    // hook is set, nothing is called.
    if (impl->command_hook) impl->command_hook(std::move(call), std::move(reply));
  });
}

ShellApp::~ShellApp() {
  // Closes the main thread before the runtime shuts down and the application is released; Impl's
  // fields are then destroyed in reverse order.
  impl_->main.close();
  impl_->runtime.shutdown();
  impl_->application.reset();
}

App& ShellApp::app() {
  return impl_->app;
}
std::shared_ptr<DeepLinkHub> ShellApp::deep_links() {
  return impl_->deep_links;
}
std::shared_ptr<WindowSystem> ShellApp::windows() {
  return borrowed<WindowSystem>(impl_->windows);
}
std::shared_ptr<const DialogPaths> ShellApp::dialog_paths() {
  return impl_->picked;
}
void ShellApp::on_second_instance(SecondInstanceHook hook) {
  impl_->second_instance_hook = std::move(hook);
}
void ShellApp::on_setup(SetupHook hook) {
  impl_->setup_hook = std::move(hook);
}
void ShellApp::on_command(CommandHook hook) {
  impl_->command_hook = std::move(hook);
}
void ShellApp::open_links_with(std::shared_ptr<UrlOpener> opener) {
  impl_->opener = std::move(opener);
}
void ShellApp::flush_pages_before_quit(std::chrono::milliseconds limit) {
  // The quit waits until flush_pages calls proceed, which it does once every page is done or the
  // limit has passed.
  impl_->main.before_quit([impl = impl_.get(), limit](std::function<void()> proceed) {
    flush_pages(impl->windows.web_views(), limit, std::move(proceed));
  });
}

int ShellApp::run(const GeneratedContext& context, int argc, char** argv) {
  impl_->context = &context;
  // Requires the context to list at least one deep-link scheme.
  const auto& scheme = context.deep_link_schemes.front();
  impl_->argv = without_sign_in_secret_links({argv, argv + argc}, scheme);
  // GLib reads the launch from a copy of its own; the process's arguments lose their sign-in secrets.
  std::vector<std::string> launch(argv, argv + argc);
  // launch_argv points into launch's strings, so launch must outlive g_application_run.
  std::vector<char*> launch_argv;
  for (auto& arg : launch) launch_argv.push_back(arg.data());
  launch_argv.push_back(nullptr);
  // Runs after the copy, so GLib still sees the full launch while the process's own argv loses the
  // secrets.
  erase_sign_in_secret_links(argc, argv, scheme);
  // Global key grabs, absolute placement and screen capture exist only on X11 (XWayland on Wayland).
  gdk_set_allowed_backends("x11");
  // With this flag, every launch's arguments, first or later, reach on_command_line in the primary
  // instance.
  impl_->application.reset(gtk_application_new(context.identifier.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
  GtkApplication* application = impl_->application.get();
  // Bound here and unbound after the loop ends, so the main thread serves only while the
  // application runs.
  impl_->main.serve(G_APPLICATION(application));
  g_signal_connect(application, "startup", G_CALLBACK(&Impl::on_startup), impl_.get());
  g_signal_connect(application, "command-line", G_CALLBACK(&Impl::on_command_line), impl_.get());
  // Named as g_application_run would name it, before the start-up that registration runs.
  if (!g_get_prgname() && argc > 0) g_set_prgname(std::filesystem::path(argv[0]).filename().c_str());
  // The desktop ends its session with SIGTERM (or SIGHUP), a terminal with SIGINT: each is a quit like
  // the command's, so the shutdown runs in its order instead of the process dying mid-write.
  std::vector<SourceId> end_signals;
  // GLib delivers these signals on the main loop, so the handler may call into the main thread
  // directly.
  for (int end_signal : {SIGTERM, SIGINT, SIGHUP})
    end_signals.emplace_back(g_unix_signal_add(end_signal, &Impl::on_end_signal, impl_.get()));
  // Stays 1 when registration fails.
  int status = 1;
  GError* unregistered = nullptr;
  if (register_application(G_APPLICATION(application), &unregistered)) {
    // In a later launch this forwards the command line to the primary instance and returns the
    // exit status that instance's handler gave.
    status = g_application_run(G_APPLICATION(application), argc, launch_argv.data());
  } else {
    Owned<GError, g_error_free> failure(unregistered);
    fmt::print(stderr, "Failed to register: {}\n", failure->message);
  }
  end_signals.clear();
  impl_->main.close();
  impl_->main.serve(nullptr);
  return status;
}

gboolean ShellApp::Impl::on_end_signal(gpointer self_ptr) {
  static_cast<Impl*>(self_ptr)->main.quit();
  // Returning G_SOURCE_CONTINUE keeps the handler installed, so a repeated signal asks to quit
  // again.
  return G_SOURCE_CONTINUE;
}

void ShellApp::Impl::on_startup(GApplication* application, gpointer self_ptr) {
  auto* self = static_cast<Impl*>(self_ptr);
  try {
    auto data_dir = app_data_dir();
    if (!data_dir) fatal(fmt::format("error while running the application: {}", data_dir.error()));
    // Built at startup, after registration, because only the primary instance needs the engine.
    self->engine = std::make_unique<WebEngine>(
        *self->context->assets, *data_dir, self->options.automation ? AutomationMode::on : AutomationMode::off,
        page_content_security_policy(self->options.backend_url, self->options.media_url), *self->router, self->main);
    // The opener is null unless open_links_with was called.
    self->engine->set_opener(self->opener.get());
    self->windows.start(*self->engine);
    g_application_hold(application);  // the process ends by its own commands, not with its last window
  } catch (const std::exception& e) {
    fatal(fmt::format("error while running the application: {}", e.what()));
  }
}

int ShellApp::Impl::on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer self_ptr) {
  auto* self = static_cast<Impl*>(self_ptr);
  try {
    auto args = command_line_arguments(command_line);
    const char* cwd = g_application_command_line_get_cwd(command_line);
    auto urls = deep_link_urls(args, self->context->deep_link_schemes.front());
    // On the first call the URLs are delivered before first_launch creates the windows and runs
    // the setup hook.
    if (!self->started) {
      self->started = true;
      self->deep_links->deliver(std::move(urls));
      self->first_launch();
    } else {
      self->deep_links->deliver(std::move(urls));
      // A null working directory is passed as an empty string.
      if (self->second_instance_hook) self->second_instance_hook(self->app, args, cwd ? cwd : "");
    }
  } catch (const std::exception& e) {
    fatal(fmt::format("error while running the application: {}", e.what()));
  }
  // The value returned here becomes the exit status of the launch that sent the command line.
  return 0;
}

void ShellApp::Impl::first_launch() {
  // Any window that fails to open is fatal; the windows already created are not removed.
  for (const auto& config : context->windows)
    if (auto created = windows.create(spec_from_config(config)); !created)
      fatal(fmt::format("error while running the application: {}", created.error()));
  // The setup hook runs only once every configured window exists.
  if (setup_hook)
    if (auto ready = setup_hook(app); !ready) fatal(fmt::format("Failed to setup app: {}", ready.error()));
}

}  // namespace vorn::gtk
