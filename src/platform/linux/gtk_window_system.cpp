#include "platform/linux/gtk_window_system.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/log.h"
#include "platform/shell/app_scheme.h"

namespace vorn::gtk {
namespace {

template <class Fn>
auto guarded(Fn fn) {
  try {
    return fn();
  } catch (const std::exception& e) {
    log::app()->error("window handler failed: {}", e.what());
  } catch (...) {
    log::app()->error("window handler failed");
  }
  return decltype(fn())();
}

bool same(PhysicalPoint a, PhysicalPoint b) {
  return a.x == b.x && a.y == b.y;
}

// Maps a hidden window at a place of its frame: told beforehand, the window manager maps it there instead
// of placing it by a rule of its own. GTK forgets that place when a report from the X server is still
// waiting to be handled, and maps the window where it last stood; asked again once mapped, the move goes
// straight to the window manager, after the map.
void show_at(GtkWidget* window, PhysicalPoint at) {
  gtk_window_move(GTK_WINDOW(window), at.x, at.y);
  gtk_widget_show(window);
  gtk_window_move(GTK_WINDOW(window), at.x, at.y);
}

// Where the X server has the window's outer frame now (logical): the reference point of our moves.
std::optional<PhysicalPoint> frame_origin(GtkWidget* window) {
  GdkWindow* native = gtk_widget_get_window(window);
  if (!native) return std::nullopt;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(native, &frame);
  return PhysicalPoint{frame.x, frame.y};
}

// The frame's place by a report of the window manager, which tells where the client area stands.
PhysicalPoint reported_frame_origin(GtkWidget* window, const GdkEventConfigure& event) {
  int x = 0, y = 0;
  gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
  auto frame = frame_origin(window).value_or(PhysicalPoint{x, y});
  return {event.x - (x - frame.x), event.y - (y - frame.y)};
}

// WebKit's software path keeps a see-through page's earlier frames under its new ones: the old content
// stays behind, and translucent glass thickens frame by frame into a flat colour. A transparent window on
// a composited screen shows that, so its pages are drawn through the accelerated path there; elsewhere
// they paint an opaque background and keep the lighter software path. One settings object serves every view.
void draw_for_composition(WebKitWebView* view, bool composited) {
  webkit_settings_set_hardware_acceleration_policy(
      webkit_web_view_get_settings(view),
      composited ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

bool offers_files(GdkDragContext* context) {
  for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next) {
    GCharPtr name(gdk_atom_name(GDK_POINTER_TO_ATOM(t->data)));
    if (name && std::string_view(name.get()) == "text/uri-list") return true;
  }
  return false;
}

}  // namespace

void GtkWindowSystem::start(WebEngine& engine) {
  engine_ = &engine;
  engine.on_automation_view([this](bool session_start) { return automation_view(session_start); });
  screen_ = gdk_screen_get_default();
  if (screen_)
    g_signal_connect(screen_, "composited-changed", G_CALLBACK(&GtkWindowSystem::on_composited_changed), this);
}

GtkWindowSystem::~GtkWindowSystem() {
  if (screen_) g_signal_handlers_disconnect_by_data(screen_, this);
  for (auto& [label, entry] : windows_) {
    g_signal_handlers_disconnect_by_data(entry->window, entry.get());
    gtk_widget_destroy(entry->window);
  }
}

Result<GtkWindowSystem::Entry*> GtkWindowSystem::find(std::string_view label) const {
  auto it = windows_.find(label);
  if (it == windows_.end()) return fail(window_not_found(label));
  return it->second.get();
}

WebKitWebView* GtkWindowSystem::any_view() const {
  return windows_.empty() ? nullptr : windows_.begin()->second->view.get();
}

Status GtkWindowSystem::create(const WindowSpec& window_spec) {
  if (!engine_) return fail("windows cannot be created before the shell runs");
  if (windows_.contains(window_spec.label)) return fail(window_exists(window_spec.label));
  auto entry = std::make_unique<Entry>();
  entry->label = window_spec.label;
  entry->owner = this;
  entry->width = window_spec.width;
  entry->height = window_spec.height;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  entry->window = window;
  gtk_window_set_title(GTK_WINDOW(window), window_spec.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window), window_spec.width, window_spec.height);
  gtk_window_set_decorated(GTK_WINDOW(window), window_spec.decorations);
  gtk_window_set_resizable(GTK_WINDOW(window), window_spec.resizable);
  gtk_window_set_keep_above(GTK_WINDOW(window), window_spec.always_on_top);
  gtk_window_set_focus_on_map(GTK_WINDOW(window), window_spec.focus);
  if (window_spec.tool) gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_UTILITY);
  if (!window_spec.resizable)
    gtk_widget_set_size_request(window, window_spec.width, window_spec.height);
  else if (window_spec.min_width > 0 || window_spec.min_height > 0)
    gtk_widget_set_size_request(window, window_spec.min_width, window_spec.min_height);
  entry->view_spec = ViewSpec{window_spec.label, window_spec.url, window_spec.init_script, window_spec.transparent};
  // The visual is fixed at realize: choose it now.
  follow_composition(*entry);
  attach_view(*entry, entry->view_spec.url, any_view());

  Entry* raw = entry.get();
  g_signal_connect(window, "focus-in-event", G_CALLBACK(&GtkWindowSystem::on_focus_in), raw);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(&GtkWindowSystem::on_focus_out), raw);
  g_signal_connect(window, "configure-event", G_CALLBACK(&GtkWindowSystem::on_configure), raw);
  g_signal_connect(window, "destroy", G_CALLBACK(&GtkWindowSystem::on_destroy), raw);
  g_signal_connect(window, "delete-event", G_CALLBACK(&GtkWindowSystem::on_delete), raw);
  g_signal_connect(window, "map-event", G_CALLBACK(&GtkWindowSystem::on_map), raw);
  g_signal_connect(window, "unmap-event", G_CALLBACK(&GtkWindowSystem::on_unmap), raw);
  windows_.emplace(window_spec.label, std::move(entry));
  if (window_spec.visible) return show(window_spec.label);
  return {};
}

void GtkWindowSystem::attach_view(Entry& entry, const std::string& url, WebKitWebView* relative) {
  ViewSpec window_spec = entry.view_spec;
  window_spec.url = url;
  if (entry.view) gtk_container_remove(GTK_CONTAINER(entry.window), GTK_WIDGET(entry.view.get()));
  entry.view = engine_->create_view(window_spec, relative);
  if (entry.view_spec.transparent) draw_for_composition(entry.view.get(), !entry.view_spec.opaque_page);
  GtkWidget* view = GTK_WIDGET(entry.view.get());
  gtk_container_add(GTK_CONTAINER(entry.window), view);
  gtk_widget_show(view);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(&GtkWindowSystem::on_web_process_terminated), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(&GtkWindowSystem::on_load_changed), &entry);
  g_signal_connect(view, "drag-drop", G_CALLBACK(&GtkWindowSystem::on_drag_drop), nullptr);
  // Ahead of the view's own drawing, which comes after the handlers connected here.
  g_signal_connect(view, "draw", G_CALLBACK(&GtkWindowSystem::on_draw), nullptr);
}

bool GtkWindowSystem::exists(std::string_view label) const {
  return windows_.contains(label);
}

std::vector<std::string> GtkWindowSystem::labels() const {
  std::vector<std::string> out;
  for (const auto& [label, entry] : windows_) out.push_back(label);
  return out;
}

std::vector<GtkWindowSystem::Entry*> GtkWindowSystem::children_of(const Entry& parent) const {
  std::vector<Entry*> out;
  for (const auto& [label, entry] : windows_)
    if (entry->parent == parent.label) out.push_back(entry.get());
  return out;
}

Status GtkWindowSystem::show(std::string_view label) {
  auto* entry = VORN_TRY(find(label));
  entry->hidden_with_parent = false;
  if (!entry->page_loaded) {
    // Mapped now, the window would show an empty frame, or the default theme, until its page is in.
    entry->show_on_load = true;
  } else if (entry->requested_position && !gtk_widget_get_visible(entry->window))
    show_at(entry->window, *entry->requested_position);
  else
    gtk_widget_show(entry->window);
  for (auto* child : children_of(*entry))
    if (child->hidden_with_parent) (void)show(child->label);
  return {};
}

Status GtkWindowSystem::hide(std::string_view label) {
  auto* entry = VORN_TRY(find(label));
  entry->hidden_with_parent = false;
  entry->show_on_load = entry->focus_on_load = false;
  entry->shown = false;
  gtk_widget_hide(entry->window);
  // Children go with their parent and come back with it; one hidden on its own stays hidden.
  for (auto* child : children_of(*entry)) {
    if (!gtk_widget_get_visible(child->window) && !child->show_on_load) continue;
    (void)hide(child->label);
    child->hidden_with_parent = true;
  }
  return {};
}

Status GtkWindowSystem::focus(std::string_view label) {
  auto* entry = VORN_TRY(find(label));
  if (entry->show_on_load) {
    entry->focus_on_load = true;  // presenting the window would map it
    return {};
  }
  gtk_window_present_with_time(GTK_WINDOW(entry->window), GDK_CURRENT_TIME);
  gtk_widget_grab_focus(GTK_WIDGET(entry->view.get()));
  return {};
}

Status GtkWindowSystem::destroy(std::string_view label) {
  auto* entry = VORN_TRY(find(label));
  gtk_widget_destroy(entry->window);  // on_destroy removes the entry
  return {};
}

Result<bool> GtkWindowSystem::is_visible(std::string_view label) const {
  auto* entry = VORN_TRY(find(label));
  return entry->show_on_load || gtk_widget_get_visible(entry->window);
}

Result<double> GtkWindowSystem::scale_factor(std::string_view label) const {
  auto* entry = VORN_TRY(find(label));
  return static_cast<double>(gtk_widget_get_scale_factor(entry->window));
}

PhysicalPoint GtkWindowSystem::logical_position(const Entry& entry) const {
  if (entry.requested_position) return *entry.requested_position;
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(entry.window), &x, &y);
  return {x, y};
}

Result<PhysicalPoint> GtkWindowSystem::outer_position(std::string_view label) const {
  auto* entry = VORN_TRY(find(label));
  int scale = gtk_widget_get_scale_factor(entry->window);
  auto [x, y] = logical_position(*entry);
  return PhysicalPoint{saturating_round(double(x) * scale), saturating_round(double(y) * scale)};
}

Result<PhysicalSize> GtkWindowSystem::inner_size(std::string_view label) const {
  auto* entry = VORN_TRY(find(label));
  int scale = gtk_widget_get_scale_factor(entry->window), w = 0, h = 0;
  if (entry->requested_size)
    w = entry->requested_size->width, h = entry->requested_size->height;
  else
    gtk_window_get_size(GTK_WINDOW(entry->window), &w, &h);
  return PhysicalSize{saturating_round(double(w) * scale), saturating_round(double(h) * scale)};
}

void GtkWindowSystem::move_to(Entry& entry, int x, int y) {
  auto from = logical_position(entry);
  if (!entry.requested_position) {
    // Marked as the user's choice, which every window manager honours when it maps the window, instead
    // of placing it by a rule of its own.
    GdkGeometry unused{};
    gtk_window_set_geometry_hints(GTK_WINDOW(entry.window), nullptr, &unused, GDK_HINT_USER_POS);
  }
  entry.requested_position = PhysicalPoint{x, y};
  for (PhysicalPoint p : {from, PhysicalPoint{x, y}}) {
    if (entry.on_the_way.size() == 16) entry.on_the_way.erase(entry.on_the_way.begin());
    entry.on_the_way.push_back(p);
  }
  gtk_window_move(GTK_WINDOW(entry.window), x, y);
  // Children ride along by the same distance (in doubles: a page may ask for the ends of the int range).
  double dx = double(x) - from.x, dy = double(y) - from.y;
  if (dx == 0 && dy == 0) return;
  for (auto* child : children_of(entry)) {
    auto at = logical_position(*child);
    move_to(*child, saturating_round(at.x + dx), saturating_round(at.y + dy));
  }
}

void GtkWindowSystem::resize_to(Entry& entry, int width, int height) {
  width = std::max(1, width), height = std::max(1, height);
  entry.requested_size = PhysicalSize{width, height};
  entry.resize_pending = true;
  auto* window = GTK_WINDOW(entry.window);
  // A window that the user may not resize keeps its size through the size request and the default size.
  if (!gtk_window_get_resizable(window)) {
    gtk_widget_set_size_request(entry.window, width, height);
    gtk_window_set_default_size(window, width, height);
  }
  gtk_window_resize(window, width, height);
}

Status GtkWindowSystem::set_position(std::string_view label, Position position) {
  auto* entry = VORN_TRY(find(label));
  double scale = gtk_widget_get_scale_factor(entry->window);
  auto [x, y] = std::visit(
      [&](const auto& p) -> std::pair<double, double> {
        if constexpr (std::is_same_v<std::decay_t<decltype(p)>, LogicalPoint>)
          return {p.x, p.y};
        else
          return {p.x / scale, p.y / scale};
      },
      position);
  move_to(*entry, saturating_round(x), saturating_round(y));
  return {};
}

Status GtkWindowSystem::set_size(std::string_view label, Size size) {
  auto* entry = VORN_TRY(find(label));
  double scale = gtk_widget_get_scale_factor(entry->window);
  auto [w, h] = std::visit(
      [&](const auto& s) -> std::pair<double, double> {
        if constexpr (std::is_same_v<std::decay_t<decltype(s)>, LogicalSize>)
          return {s.width, s.height};
        else
          return {s.width / scale, s.height / scale};
      },
      size);
  resize_to(*entry, saturating_round(w), saturating_round(h));
  return {};
}

Status GtkWindowSystem::set_frame(std::string_view label, LogicalRect frame) {
  auto* entry = VORN_TRY(find(label));
  // Both requests reach the window manager in the same configure request of the next layout pass.
  resize_to(*entry, saturating_round(frame.width), saturating_round(frame.height));
  move_to(*entry, saturating_round(frame.x), saturating_round(frame.y));
  return {};
}

Status GtkWindowSystem::make_panel(std::string_view label) {
  auto* entry = VORN_TRY(find(label));
  auto* window = GTK_WINDOW(entry->window);
  entry->panel = true;
  // The type is read by the window manager when the window is mapped.
  if (!gtk_widget_get_realized(entry->window)) gtk_window_set_type_hint(window, GDK_WINDOW_TYPE_HINT_UTILITY);
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_keep_above(window, TRUE);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  gtk_window_set_skip_pager_hint(window, TRUE);
  entry->sticky = true;
  gtk_window_stick(window);
  return {};
}

Status GtkWindowSystem::set_collection(std::string_view label, unsigned bits) {
  auto* entry = VORN_TRY(find(label));
  entry->sticky = bits & kOnAllDesktops;
  if (entry->sticky)
    gtk_window_stick(GTK_WINDOW(entry->window));
  else
    gtk_window_unstick(GTK_WINDOW(entry->window));
  return {};
}

Status GtkWindowSystem::set_always_on_top(std::string_view label, bool on_top) {
  auto* entry = VORN_TRY(find(label));
  gtk_window_set_keep_above(GTK_WINDOW(entry->window), on_top);
  return {};
}

Status GtkWindowSystem::set_parent(std::string_view child_label, std::optional<std::string> parent_label) {
  auto* child = VORN_TRY(find(child_label));
  GtkWindow* parent = nullptr;
  if (parent_label) {
    auto* entry = VORN_TRY(find(*parent_label));
    if (entry == child) return fail(fmt::format("window `{}` cannot be its own child", child_label));
    parent = GTK_WINDOW(entry->window);
  }
  child->parent = parent_label.value_or("");
  child->hidden_with_parent = false;
  gtk_window_set_transient_for(GTK_WINDOW(child->window), parent);
  return {};
}

Status GtkWindowSystem::set_background(std::string_view label, Rgba color) {
  auto* entry = VORN_TRY(find(label));
  GdkRGBA rgba{color.red, color.green, color.blue, color.alpha};
  webkit_web_view_set_background_color(entry->view.get(), &rgba);
  return {};
}

Result<std::optional<PhysicalRect>> GtkWindowSystem::monitor_work_area(std::string_view label) const {
  auto* entry = VORN_TRY(find(label));
  GdkDisplay* display = gtk_widget_get_display(entry->window);
  GdkWindow* native = gtk_widget_get_window(entry->window);
  auto at = logical_position(*entry);
  GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(display, native)
                               : gdk_display_get_monitor_at_point(display, at.x, at.y);
  if (!monitor) return std::optional<PhysicalRect>{};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  double scale = gdk_monitor_get_scale_factor(monitor);
  return std::optional<PhysicalRect>(PhysicalRect{saturating_round(area.x * scale), saturating_round(area.y * scale),
                                                  saturating_round(area.width * scale),
                                                  saturating_round(area.height * scale)});
}

Status GtkWindowSystem::make_transparent(std::string_view label) {
  auto* entry = VORN_TRY(find(label));
  entry->view_spec.transparent = true;
  follow_composition(*entry);
  GdkRGBA clear{0, 0, 0, 0};
  webkit_web_view_set_background_color(entry->view.get(), &clear);
  return {};
}

void GtkWindowSystem::follow_composition(Entry& entry) {
  if (!entry.view_spec.transparent) return;
  GtkWidget* window = entry.window;
  GdkScreen* screen = gtk_widget_get_screen(window);
  bool composited = gdk_screen_is_composited(screen);
  GdkVisual* rgba = composited ? gdk_screen_get_rgba_visual(screen) : nullptr;
  GdkVisual* visual = rgba ? rgba : gdk_screen_get_system_visual(screen);
  // Without a compositor GTK paints the window's background under the page on every frame.
  gtk_widget_set_app_paintable(window, rgba != nullptr);
  if (gtk_widget_get_visual(window) != visual) {
    // A realized window keeps its visual: it is built again, hidden for the moment, where it stood.
    bool realized = gtk_widget_get_realized(window), visible = gtk_widget_get_visible(window);
    auto at = logical_position(entry);
    if (visible) gtk_widget_hide(window);
    if (realized) gtk_widget_unrealize(window);
    gtk_widget_set_visual(window, visual);
    if (visible) show_at(window, at);
  }
  bool opaque_page = rgba == nullptr;
  if (entry.view) draw_for_composition(entry.view.get(), !opaque_page);
  if (entry.view_spec.opaque_page == opaque_page) return;
  entry.view_spec.opaque_page = opaque_page;
  if (entry.view) engine_->set_opaque_page(entry.view.get(), entry.view_spec);
}

void GtkWindowSystem::on_composited_changed(GdkScreen* screen, gpointer owner_ptr) {
  auto* owner = static_cast<GtkWindowSystem*>(owner_ptr);
  guarded([&] {
    log::app()->info("the screen is {} composited", gdk_screen_is_composited(screen) ? "now" : "no longer");
    for (const auto& [label, entry] : owner->windows_) owner->follow_composition(*entry);
  });
}

Status GtkWindowSystem::on_event(std::string_view label, WindowEventHandler handler) {
  auto* entry = VORN_TRY(find(label));
  entry->handlers.push_back(std::move(handler));
  return {};
}

void GtkWindowSystem::on_any_window_event(WindowEventHandler handler) {
  any_window_handlers_.push_back(std::move(handler));
}

void GtkWindowSystem::call_everywhere(std::string_view body, const char* name,
                                      const std::function<std::string(std::string_view label)>& argument_of) {
  for (const auto& [label, entry] : windows_) {
    std::string argument = argument_of(label);
    if (argument.empty()) continue;
    GVariantBuilder arguments;
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", name, g_variant_new_string(argument.c_str()));
    // The engine reads the arguments but never takes their floating reference: left floating, every
    // call would keep its whole text in this process.
    GVariantPtr held(g_variant_ref_sink(g_variant_builder_end(&arguments)));
    webkit_web_view_call_async_javascript_function(entry->view.get(), body.data(), static_cast<gssize>(body.size()),
                                                   held.get(), nullptr, nullptr, nullptr, nullptr, nullptr);
  }
}

std::vector<WebKitWebView*> GtkWindowSystem::web_views() const {
  std::vector<WebKitWebView*> views;
  for (const auto& [label, entry] : windows_) views.push_back(entry->view.get());
  return views;
}

WebKitWebView* GtkWindowSystem::automation_view(bool session_start) {
  WindowSpec window_spec;
  window_spec.label = "automation-" + std::to_string(++automation_windows_);
  // A session's own start page is one a user never has: blank and never shown, it would otherwise run a
  // second launcher bar in a framed window of its own over the app's. Later ones are windows the test
  // opens, as a page opens one.
  window_spec.url = session_start ? "about:blank" : app_page_url();
  window_spec.visible = !session_start;
  if (!create(window_spec)) return nullptr;
  return windows_.find(window_spec.label)->second->view.get();
}

void GtkWindowSystem::fire(Entry& entry, WindowEventKind kind) {
  WindowEvent event{kind, entry.label};
  auto handlers = entry.handlers;  // a handler may add another
  handlers.insert(handlers.end(), entry.owner->any_window_handlers_.begin(), entry.owner->any_window_handlers_.end());
  for (const auto& handler : handlers) guarded([&] { handler(event); });
}

gboolean GtkWindowSystem::on_draw(GtkWidget* view, cairo_t* cr, gpointer) {
  // An RGBA window shows what lies below only where its pixels are clear. The view draws its page over
  // what its window already holds, so where the page is see-through each frame would be laid over the
  // earlier ones: the old content stays, and translucent glass thickens frame by frame. Cleared first,
  // the page draws over nothing.
  if (!gtk_widget_get_app_paintable(gtk_widget_get_toplevel(view))) return FALSE;
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  return FALSE;
}

gboolean GtkWindowSystem::on_focus_in(GtkWidget*, GdkEvent*, gpointer entry) {
  fire(*static_cast<Entry*>(entry), WindowEventKind::focused);
  return FALSE;
}

gboolean GtkWindowSystem::on_focus_out(GtkWidget*, GdkEvent*, gpointer entry) {
  fire(*static_cast<Entry*>(entry), WindowEventKind::unfocused);
  return FALSE;
}

gboolean GtkWindowSystem::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer entry_ptr) {
  auto& entry = *static_cast<Entry*>(entry_ptr);
  guarded([&] { entry.owner->settle(entry, *event); });
  bool moved = event->x != entry.x || event->y != entry.y;
  bool resized = event->width != entry.width || event->height != entry.height;
  entry.x = event->x, entry.y = event->y, entry.width = event->width, entry.height = event->height;
  if (moved) fire(entry, WindowEventKind::moved);
  if (resized) fire(entry, WindowEventKind::resized);
  return FALSE;
}

void GtkWindowSystem::settle(Entry& entry, const GdkEventConfigure& event) {
  bool from_window_manager = event.send_event != 0;
  // The window manager places a window before it maps it: a report of it elsewhere than asked, ahead of
  // the map, is a placement by a rule of the manager's own. Ask again.
  if (from_window_manager && !entry.shown && gtk_widget_get_visible(entry.window) && entry.requested_position &&
      !same(*entry.requested_position, reported_frame_origin(entry.window, event))) {
    gtk_window_move(GTK_WINDOW(entry.window), entry.requested_position->x, entry.requested_position->y);
  }
  settle_position(entry, from_window_manager);
  if (entry.resize_pending && entry.requested_size && entry.requested_size->width == event.width &&
      entry.requested_size->height == event.height)
    entry.resize_pending = false;
  else if (!entry.resize_pending && entry.requested_size)
    entry.requested_size = PhysicalSize{event.width, event.height};
}

void GtkWindowSystem::settle_position(Entry& entry, bool from_window_manager) {
  // A report may come late, or out of order with our requests (the window manager's first placement,
  // the echo of an earlier move): it only says that the window may have moved. Where it stands is read
  // from the X server now.
  auto now = frame_origin(entry.window);
  if (!now) return;
  if (entry.requested_position && same(*entry.requested_position, *now)) {
    entry.on_the_way.clear();  // arrived: a place passed on the way is a move by someone else from now on
    return;
  }
  // Someone else moves a shown window through the window manager, which then reports it; the X server's
  // own reports of a shown window come while the manager frames it, at places of passage. A hidden
  // window has no manager: the X server's report is of a move already made.
  bool visible = gtk_widget_get_visible(entry.window);
  if (visible ? !(from_window_manager && entry.shown) : from_window_manager) return;
  if (std::ranges::any_of(entry.on_the_way, [&](PhysicalPoint p) { return same(p, *now); })) return;
  // Moved by the window manager or the user: adopt it, and the children follow.
  move_to(entry, now->x, now->y);
}

gboolean GtkWindowSystem::on_delete(GtkWidget*, GdkEvent*, gpointer entry) {
  // Panels live for the whole process: a close asked for by the window manager is refused.
  return static_cast<Entry*>(entry)->panel ? TRUE : FALSE;
}

gboolean GtkWindowSystem::on_map(GtkWidget* widget, GdkEvent*, gpointer entry_ptr) {
  auto& entry = *static_cast<Entry*>(entry_ptr);
  entry.shown = true;
  // Some window managers read the desktop of a window only once it is mapped: ask again then.
  if (entry.sticky) gtk_window_stick(GTK_WINDOW(widget));
  // The window manager's frame takes the client's input shape from the change it is told of once it
  // manages the window (openbox does); a shape set before that leaves the frame catching every click.
  if (entry.click_through) apply_input_shape(entry);
  return FALSE;
}

gboolean GtkWindowSystem::on_unmap(GtkWidget*, GdkEvent*, gpointer entry) {
  static_cast<Entry*>(entry)->shown = false;
  return FALSE;
}

void GtkWindowSystem::on_destroy(GtkWidget*, gpointer entry_ptr) {
  auto* entry = static_cast<Entry*>(entry_ptr);
  auto* owner = entry->owner;
  auto it = owner->windows_.find(entry->label);
  if (it == owner->windows_.end()) return;
  auto held = std::move(it->second);
  owner->windows_.erase(it);
  fire(*held, WindowEventKind::destroyed);
}

void GtkWindowSystem::on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer entry_ptr) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto& entry = *static_cast<Entry*>(entry_ptr);
  guarded([&] {
    log::app()->info("page of window `{}` loaded", entry.label);
    if (entry.page_loaded) return;
    entry.page_loaded = true;
    if (!entry.show_on_load) return;
    // A page that sets its window's frame itself says so while it loads; it shows the window once the
    // frame is set, and a show held until now would map an empty frame of the window's first size.
    static constexpr std::string_view kFramesItself = "window.__vornFramesItself === true";
    auto asked = std::make_unique<HeldShow>(HeldShow{entry.owner, entry.label});
    webkit_web_view_evaluate_javascript(view, kFramesItself.data(), static_cast<gssize>(kFramesItself.size()), nullptr,
                                        nullptr, nullptr, &GtkWindowSystem::on_frames_itself, asked.release());
  });
}

void GtkWindowSystem::on_frames_itself(GObject* view, GAsyncResult* result, gpointer held_ptr) {
  std::unique_ptr<HeldShow> held(static_cast<HeldShow*>(held_ptr));
  guarded([&] {
    GErrorPtr failed;  // a page that cannot answer is shown as any other
    GObjectPtr<JSCValue> answer(
        webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, GErrorOut(failed)));
    auto found = held->owner->find(held->label);
    if (!found) return;  // the window went meanwhile
    Entry& entry = **found;
    bool show = std::exchange(entry.show_on_load, false), focus = std::exchange(entry.focus_on_load, false);
    if (answer && jsc_value_is_boolean(answer.get()) && jsc_value_to_boolean(answer.get())) return;
    if (show) (void)held->owner->show(entry.label);
    if (focus) (void)held->owner->focus(entry.label);
  });
}

void GtkWindowSystem::on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                                gpointer owner_ptr) {
  auto* owner = static_cast<GtkWindowSystem*>(owner_ptr);
  // Every view reports the same termination: rebuild once, after the signal has returned.
  if (owner->rebuild_) return;
  log::app()->warn("web process ended (reason {}); loading every window again", static_cast<int>(reason));
  owner->rebuild_ = SourceId(g_idle_add(&GtkWindowSystem::rebuild_views, owner));
}

gboolean GtkWindowSystem::rebuild_views(gpointer owner_ptr) {
  auto* owner = static_cast<GtkWindowSystem*>(owner_ptr);
  owner->rebuild_.ended();
  guarded([&] {
    // Reloading each view would give each its own new web process; new views related to the first
    // new one share one again. Each page keeps its address (and so its route).
    WebKitWebView* first = nullptr;
    for (const auto& [label, entry] : owner->windows_) {
      const char* current = webkit_web_view_get_uri(entry->view.get());
      std::string url = current && std::string_view(current).starts_with(kAppOrigin) ? current : entry->view_spec.url;
      owner->attach_view(*entry, url, first);
      if (!first) first = entry->view.get();
    }
  });
  return G_SOURCE_REMOVE;
}

gboolean GtkWindowSystem::on_drag_drop(GtkWidget*, GdkDragContext* context, gint, gint, guint time, gpointer) {
  // Files dropped on a page would navigate it away from the app: take them and do nothing.
  if (!offers_files(context)) return FALSE;
  gtk_drag_finish(context, FALSE, FALSE, time);
  return TRUE;
}

}  // namespace vorn::gtk
