#pragma once
// Windows by label on GTK 3: a GtkWindow holding one web view of the shared engine.
#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/gobject_ptr.h"
#include "platform/linux/web_engine.h"
#include "platform/pointer.h"
#include "platform/window_system.h"

namespace vorn::gtk {

class GtkWindowSystem final : public WindowSystem, public PointerLocator {
 public:
  GtkWindowSystem() = default;
  ~GtkWindowSystem() override;
  // Windows can be made once the engine exists (after GTK has started).
  void start(WebEngine& engine);

  Status create(const WindowSpec& window_spec) override;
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
  Status make_panel(std::string_view label) override;
  Status set_collection(std::string_view label, unsigned bits) override;
  Status set_always_on_top(std::string_view label, bool on_top) override;
  Status set_parent(std::string_view child, std::optional<std::string> parent) override;
  Status set_background(std::string_view label, Rgba color) override;
  Status set_frame(std::string_view label, LogicalRect frame) override;
  Result<std::optional<PhysicalRect>> monitor_work_area(std::string_view label) const override;
  void set_activation_policy(ActivationPolicy policy) override { policy_ = policy; }
  Status on_event(std::string_view label, WindowEventHandler handler) override;
  Result<PhysicalPoint> inner_position(std::string_view label) const override;
  Result<PhysicalSize> outer_size(std::string_view label) const override;
  Result<std::optional<Monitor>> current_monitor(std::string_view label) const override;
  Result<std::optional<Monitor>> primary_monitor(std::string_view label) const override;
  Status center(std::string_view label) override;
  Status start_dragging(std::string_view label) override;
  std::optional<PhysicalPoint> pointer_position() const override;
  Status set_ignore_cursor_events(std::string_view label, bool ignore) override;
  Status set_focusable(std::string_view label, bool focusable) override;

  // The GTK window of `label`, for dialogs over it; null when there is none.
  GtkWindow* toplevel(std::string_view label) const;
  void on_any_window_event(WindowEventHandler handler) override;

  // Calls the function `body` in the page of every window, in label order, with the text that
  // `argument_of(label)` gives as its one argument `name`; a page given "" is left out.
  void call_everywhere(std::string_view body, const char* name,
                       const std::function<std::string(std::string_view label)>& argument_of);
  // The page of every window, in label order.
  [[nodiscard]] std::vector<WebKitWebView*> web_views() const;

 private:
  struct Entry {
    std::string label;
    GtkWidget* window = nullptr;  // owned by GTK's toplevel list until destroyed
    ViewSpec view_spec;           // how to make the view again
    GObjectPtr<WebKitWebView> view;
    std::vector<WindowEventHandler> handlers;
    GtkWindowSystem* owner = nullptr;
    int x = 0, y = 0, width = 0, height = 0;  // as the last configure event reported them
    bool panel = false;
    bool sticky = false;  // on every desktop
    std::string parent;   // empty: none
    bool hidden_with_parent = false;
    // X11 moves and resizes are asynchronous: queries answer what was last asked for (logical), until the
    // window is seen elsewhere, moved by someone else.
    std::optional<PhysicalPoint> requested_position;
    std::optional<PhysicalSize> requested_size;
    bool resize_pending = false;
    bool shown = false;  // mapped, as the X server reported it, and not hidden since
    // A window is first mapped once its page has loaded, and with it painted its theme: until then a show
    // (and a focus) is held, and the window counts as visible.
    bool page_loaded = false;
    bool show_on_load = false;
    bool focus_on_load = false;
    bool click_through = false;  // an empty input shape
    // The places a window passes on its way to the requested one (where it stood, earlier requests), until
    // it is seen there: a window seen at one of them is our request still on its way.
    std::vector<PhysicalPoint> on_the_way;
  };
  // Logical geometry of the entry: requested when known, else as GTK reports it.
  PhysicalPoint logical_position(const Entry& entry) const;
  void move_to(Entry& entry, int x, int y);
  void resize_to(Entry& entry, int width, int height);
  std::vector<Entry*> children_of(const Entry& parent) const;
  // Brings the requested geometry in line with what the window manager reports.
  void settle(Entry& entry, const GdkEventConfigure& event);
  void settle_position(Entry& entry, bool from_window_manager);
  Result<Entry*> find(std::string_view label) const;
  WebKitWebView* any_view() const;
  // Puts a new view for `url` into the entry's window, replacing the old one.
  void attach_view(Entry& entry, const std::string& url, WebKitWebView* relative);
  static gboolean rebuild_views(gpointer owner);
  // A transparent window shows through only where a compositing manager blends it with what lies below;
  // on a screen without one it would keep the pixels of earlier frames. Such a window then gets the
  // screen's opaque visual and its page an opaque background, and follows when a compositor comes or goes.
  void follow_composition(Entry& entry);
  static void apply_input_shape(const Entry& entry);
  static void on_composited_changed(GdkScreen*, gpointer owner);
  WebKitWebView* automation_view(bool session_start);
  static void fire(Entry& entry, WindowEventKind kind);
  static gboolean on_draw(GtkWidget* view, cairo_t* cr, gpointer);
  static gboolean on_focus_in(GtkWidget*, GdkEvent*, gpointer entry);
  static gboolean on_focus_out(GtkWidget*, GdkEvent*, gpointer entry);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer entry);
  static void on_destroy(GtkWidget*, gpointer entry);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer entry);
  static gboolean on_map(GtkWidget*, GdkEvent*, gpointer entry);
  static gboolean on_unmap(GtkWidget*, GdkEvent*, gpointer entry);
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer entry);
  // A show held until the page had loaded, while the page is asked whether it shows its window itself.
  struct HeldShow {
    GtkWindowSystem* owner;
    std::string label;
  };
  static void on_frames_itself(GObject* view, GAsyncResult* result, gpointer held);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer owner);
  static gboolean on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer);

  WebEngine* engine_ = nullptr;
  std::map<std::string, std::unique_ptr<Entry>, std::less<>> windows_;
  std::vector<WindowEventHandler> any_window_handlers_;
  int automation_windows_ = 0;
  GdkScreen* screen_ = nullptr;                          // whose compositing the transparent windows follow
  SourceId rebuild_;                                     // the pending reload of every view after the web process ended
  ActivationPolicy policy_ = ActivationPolicy::regular;  // a desktop without such policies: only recorded
};

}  // namespace vorn::gtk
