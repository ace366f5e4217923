// A page's print() in one of our panels, as the notes export calls it once its sheet is in the page: the
// toolkit's print dialog comes up for that panel, above it, and a cancel hands the page back.
// WebKit ignores print() in views controlled by automation, so the app's WebDriver journeys cannot see
// this; here the views are the app's own, without automation.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/asset_table.h"
#include "core/owned.h"
#include "fakes/brotli_bytes.h"
#include "platform/linux/gtk_main_thread.h"
#include "platform/linux/gtk_window_system.h"
#include "platform/linux/print_file.h"
#include "platform/linux/web_engine.h"
#include "platform/shell/app_scheme.h"
#include "platform/shell/bridge_router.h"

// Xlib, last: it defines Status as a macro.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#undef Status

namespace vorn::gtk {
namespace {

struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("vorn-print-" + std::to_string(::getpid()));
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

std::vector<GtkWindow*> toplevels() {
  std::vector<GtkWindow*> found;
  std::unique_ptr<GList, decltype(&g_list_free)> all(gtk_window_list_toplevels(), &g_list_free);
  for (GList* l = all.get(); l; l = l->next) found.push_back(GTK_WINDOW(l->data));
  return found;
}

Window xid(GtkWindow* window) {
  GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window));
  return native ? gdk_x11_window_get_xid(native) : 0;
}

// The window manager's clients, bottom of the stack first.
std::vector<Window> stacking() {
  Display* x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_CLIENT_LIST_STACKING", False), 0, 4096, False,
                     XA_WINDOW, &type, &format, &count, &rest, &data);
  std::unique_ptr<unsigned char, int (*)(void*)> owned(data, &XFree);
  auto* ids = reinterpret_cast<Window*>(data);
  return data && format == 32 ? std::vector<Window>(ids, ids + count) : std::vector<Window>{};
}

// Looks, from inside the dialog's own loop, for the print dialog once the window manager has it, notes
// how it stands, and cancels it.
struct DialogWatch {
  GtkWindow* panel = nullptr;
  bool done = false;
  bool for_the_panel = false;
  bool above_the_panel = false;

  static gboolean look(gpointer self) {
    auto& watch = *static_cast<DialogWatch*>(self);
    for (GtkWindow* window : toplevels()) {
      if (!GTK_IS_DIALOG(window) || !gtk_widget_get_mapped(GTK_WIDGET(window))) continue;
      auto order = stacking();
      auto dialog_at = std::find(order.begin(), order.end(), xid(window));
      if (dialog_at == order.end()) return G_SOURCE_CONTINUE;  // not managed yet
      auto panel_at = std::find(order.begin(), order.end(), xid(watch.panel));
      watch.for_the_panel = gtk_window_get_transient_for(window) == watch.panel;
      watch.above_the_panel = panel_at != order.end() && dialog_at > panel_at;
      gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
      watch.done = true;
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
  }
};

TEST(PrintFile, NamesTheFileAfterThePageTitle) {
  struct Case {
    std::string title, file;
  };
  const std::array cases{
      Case{"Team sync (Dec 14)", "Team sync (Dec 14).pdf"},
      Case{"a/b\\c", "a b c.pdf"},
      Case{"  ..hidden ", "hidden.pdf"},
      Case{"", "document.pdf"},
      Case{"\n\t", "document.pdf"},
      Case{std::string(130, 'x'), std::string(120, 'x') + ".pdf"},
      Case{std::string(119, 'x') + "\xc3\xa9", std::string(119, 'x') + ".pdf"},
      Case{std::string(118, 'x') + "\xc3\xa9y", std::string(118, 'x') + "\xc3\xa9.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(print_file_name(c.title), c.file) << c.title;
}

// Reads the file the print dialog will propose, as WebKit hands the operation on after our handler.
gboolean remember_output(WebKitWebView*, WebKitPrintOperation* operation, gpointer out) {
  if (GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation))
    if (const char* uri = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_URI))
      *static_cast<std::string*>(out) = uri;
  return FALSE;  // the dialog still comes up
}

TEST(PagePrint, OpensTheDialogForThePanelAboveIt) {
  if (!std::getenv("VORN_RIG")) GTEST_SKIP() << "needs the rig (tests/rig/run)";
  gdk_set_allowed_backends("x11");
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));

  TempDir data;
  auto page = brotli("<!doctype html><title>Sheet</title><p>A note to print</p>");
  std::array assets{Asset{"/index.html", page}};
  AssetTable table(assets);
  BridgeRouter router(nullptr, [](CommandCall, BridgeReply) {});
  GtkMainThread main;
  WebEngine engine(table, data.path, AutomationMode::off, page_content_security_policy("", ""), router, main);
  GtkWindowSystem windows;
  windows.start(engine);

  WindowSpec notes;
  notes.label = notes.title = "notes";
  notes.url = app_page_url("#/notes");
  // As the notes export does: the sheet's title set, then print() a moment later.
  notes.init_script = "addEventListener('load', () => { document.title = 'Sheet'; setTimeout(() => print(), 150); });";
  notes.width = 480, notes.height = 320;
  notes.decorations = false, notes.always_on_top = true, notes.resizable = false, notes.visible = false;
  ASSERT_TRUE(windows.create(notes));
  ASSERT_TRUE(windows.make_panel("notes"));
  std::string proposed;
  for (WebKitWebView* view : windows.web_views())
    g_signal_connect_after(view, "print", G_CALLBACK(&remember_output), &proposed);
  ASSERT_TRUE(windows.show("notes"));

  DialogWatch watch;
  for (GtkWindow* window : toplevels())
    if (const char* title = gtk_window_get_title(window); title && std::string_view(title) == "notes")
      watch.panel = window;
  ASSERT_NE(watch.panel, nullptr);
  guint source = g_timeout_add(20, &DialogWatch::look, &watch);
  // Only a hang guard: the dialog comes when the page has loaded.
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!watch.done && std::chrono::steady_clock::now() < give_up) g_main_context_iteration(nullptr, TRUE);
  if (!watch.done) g_source_remove(source);

  ASSERT_TRUE(watch.done) << "no print dialog came up";
  EXPECT_TRUE(watch.for_the_panel);
  EXPECT_TRUE(watch.above_the_panel);
  // The page's title, in the user's documents folder, rather than output.pdf wherever the app started.
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  Owned<char, g_free> expected(g_filename_to_uri(
      (std::filesystem::path(documents ? documents : g_get_home_dir()) / "Sheet.pdf").c_str(), nullptr, nullptr));
  EXPECT_EQ(proposed, expected.get());
  ASSERT_TRUE(windows.destroy("notes"));
}

}  // namespace
}  // namespace vorn::gtk
