#pragma once
// Windows by label on GTK 3: a GtkWindow holding one web view of the shared engine.
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <string>

#include "platform/linux/gobject_ptr.h"
#include "platform/linux/web_engine.h"
#include "platform/window_system.h"

namespace vorn::gtk {

class GtkWindowSystem final : public WindowSystem {
 public:
  GtkWindowSystem() = default;
  ~GtkWindowSystem() override;
  // Windows can be made once the engine exists (after GTK has started).
  void start(WebEngine& engine);

  Status create(const WindowSpec& spec) override;
  bool exists(std::string_view label) const override;
  std::vector<std::string> labels() const override;
  Status show(std::string_view label) override;
  Status hide(std::string_view label) override;
  Status focus(std::string_view label) override;
  Status destroy(std::string_view label) override;
  Result<bool> is_visible(std::string_view label) const override;
  Result<double> scale_factor(std::string_view label) const override;
  Result<PhysicalPoint> outer_position(std::string_view label) const override;
  Result<PhysicalSize> inner_size(std::string_view label) const override;
  Status set_position(std::string_view label, Position position) override;
  Status set_size(std::string_view label, Size size) override;
  Status make_transparent(std::string_view label) override;
  Status on_event(std::string_view label, WindowEventHandler handler) override;
  void on_any_window_event(WindowEventHandler handler) override;

  // Runs `script` in the page of every window, in label order.
  void evaluate_everywhere(const std::string& script);

 private:
  struct Entry {
    std::string label;
    GtkWidget* window = nullptr;  // owned by GTK's toplevel list until destroyed
    ViewSpec view_spec;           // how to make the view again
    GObjectPtr<WebKitWebView> view;
    std::vector<WindowEventHandler> handlers;
    GtkWindowSystem* owner = nullptr;
    int x = 0, y = 0, width = 0, height = 0;
  };
  Result<Entry*> find(std::string_view label) const;
  WebKitWebView* any_view() const;
  // Puts a new view for `url` into the entry's window, replacing the old one.
  void attach_view(Entry& entry, const std::string& url, WebKitWebView* relative);
  static gboolean rebuild_views(gpointer owner);
  WebKitWebView* automation_view();
  static void fire(Entry& entry, WindowEventKind kind);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer entry);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer entry);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer entry);
  static void on_destroy(GtkWidget*, gpointer entry);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer entry);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer owner);
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer);

  WebEngine* engine_ = nullptr;
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> windows_;
  std::vector<WindowEventHandler> any_window_handlers_;
  int automation_windows_ = 0;
  bool rebuild_pending_ = false;
};

}  // namespace vorn::gtk
