// The floor of this stack: one GTK window with one web view loading the embedded page over the app
// scheme, nothing else. Prints "loaded" when the page has loaded.
// Usage: minimal_webview [--accel=never|default]
//        minimal_webview --meeting   the windows of a meeting, see meeting_floor.h
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/lib/meeting_floor.h"
#include "config/asset_table.h"
#include "platform/shell/app_scheme.h"

namespace {

// Answers each "vorn-app" request from the embedded assets, finishing it with a not-found error
// when no asset matches, or else with a stream of the asset's body and content type.
void serve(WebKitURISchemeRequest* request, gpointer) {
  auto served = vorn::serve_asset(vorn::embedded_assets(), webkit_uri_scheme_request_get_uri(request));
  if (!served) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, served.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // g_bytes_new copies the body, so the stream does not depend on served outliving this call.
  GBytes* bytes = g_bytes_new(served->body.data(), served->body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(g_bytes_get_size(bytes)),
                                   served->content_type.c_str());
  // The local references are dropped once the request has been finished with the stream.
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  // Only the finished stage prints; the flush lets a process reading the pipe see "loaded" at
  // once.
  if (event == WEBKIT_LOAD_FINISHED) {
    std::puts("loaded");
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Hardware acceleration is off unless "--accel=default" is given; "--accel=never" and unknown
  // arguments leave it off.
  bool never = true;
  for (int i = 1; i < argc; ++i) {
    // "--meeting" anywhere hands the whole command line to the meeting floor before any GTK set-up
    // here.
    if (std::strcmp(argv[i], "--meeting") == 0) return vorn::bench::run_meeting_floor(argc, argv);
    if (std::strcmp(argv[i], "--accel=default") == 0) never = false;
  }
  gdk_set_allowed_backends("x11");
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "vorn-app", serve, nullptr, nullptr);
  auto* security = webkit_web_context_get_security_manager(context);
  // The page's scheme is registered as secure and CORS-enabled on the same context the view uses.
  webkit_security_manager_register_uri_scheme_as_secure(security, "vorn-app");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "vorn-app");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1200, 800);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  if (never)
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load), nullptr);
  // Closing the window ends gtk_main, and main then returns 0.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), vorn::app_page_url().c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
