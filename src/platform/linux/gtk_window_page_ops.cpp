// The window operations that pages call, on GTK 3 windows.
#include <cmath>

#include "platform/linux/gtk_window_system.h"

namespace vorn::gtk {
namespace {

// GDK's geometry is logical, so it is multiplied by the monitor's integer scale to get physical
// pixels: a 1920x1080 monitor at scale 2 is recorded as 3840x2160. A null model becomes an empty
// name.
Monitor monitor_record(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return Monitor{model ? model : "",
                 {area.x * scale, area.y * scale},
                 {area.width * scale, area.height * scale},
                 static_cast<double>(scale)};
}

// A realized window asks GDK which monitor holds its native window. Before that there is no
// GdkWindow, so the monitor under the window's known top-left position stands in.
GdkMonitor* monitor_of(GtkWidget* window) {
  GdkDisplay* display = gtk_widget_get_display(window);
  if (GdkWindow* gdk_window = gtk_widget_get_window(window))
    return gdk_display_get_monitor_at_window(display, gdk_window);
  int x = 0, y = 0;
  gtk_window_get_position(GTK_WINDOW(window), &x, &y);
  return gdk_display_get_monitor_at_point(display, x, y);
}

}  // namespace

// Null when no window has that label.
GtkWindow* GtkWindowSystem::toplevel(std::string_view label) const {
  auto entry = find(label);
  return entry ? GTK_WINDOW((*entry)->window) : nullptr;
}

// Once realized, this is the client area's origin on screen. Before that it is only the position
// GTK holds for the window. Either way the value is scaled to physical pixels.
Result<PhysicalPoint> GtkWindowSystem::inner_position(std::string_view label) const {
  auto* entry = VORN_TRY(find(label));
  int scale = gtk_widget_get_scale_factor(entry->window), x = 0, y = 0;
  if (GdkWindow* gdk_window = gtk_widget_get_window(entry->window))
    gdk_window_get_origin(gdk_window, &x, &y);
  else
    gtk_window_get_position(GTK_WINDOW(entry->window), &x, &y);
  return PhysicalPoint{x * scale, y * scale};
}

// Frame extents include the window manager's decorations. An unrealized window has none yet, so
// its client size is used.
Result<PhysicalSize> GtkWindowSystem::outer_size(std::string_view label) const {
  auto* entry = VORN_TRY(find(label));
  int scale = gtk_widget_get_scale_factor(entry->window);
  GdkRectangle frame{0, 0, 0, 0};
  if (GdkWindow* gdk_window = gtk_widget_get_window(entry->window))
    gdk_window_get_frame_extents(gdk_window, &frame);
  else
    gtk_window_get_size(GTK_WINDOW(entry->window), &frame.width, &frame.height);
  return PhysicalSize{frame.width * scale, frame.height * scale};
}

Result<std::optional<Monitor>> GtkWindowSystem::current_monitor(std::string_view label) const {
  auto* entry = VORN_TRY(find(label));
  GdkMonitor* monitor = monitor_of(entry->window);
  return monitor ? std::optional(monitor_record(monitor)) : std::nullopt;
}

Result<std::optional<Monitor>> GtkWindowSystem::primary_monitor(std::string_view label) const {
  auto* entry = VORN_TRY(find(label));
  GdkDisplay* display = gtk_widget_get_display(entry->window);
  // Without a primary output set in RandR (a bare X server) the first monitor stands for it.
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (!monitor && gdk_display_get_n_monitors(display) > 0) monitor = gdk_display_get_monitor(display, 0);
  return monitor ? std::optional(monitor_record(monitor)) : std::nullopt;
}

// Centring uses the monitor's full geometry, not its work area, and the window's current logical
// size. For example, a monitor 1920 wide at x 0 and a window 800 wide give x 560.
Status GtkWindowSystem::center(std::string_view label) {
  auto* entry = VORN_TRY(find(label));
  GdkMonitor* monitor = monitor_of(entry->window);
  if (!monitor) return fail("the window is on no monitor");
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int width = 0, height = 0;
  gtk_window_get_size(GTK_WINDOW(entry->window), &width, &height);
  // Through set_position, so that the requested geometry and the children follow.
  return set_position(label, LogicalPoint{area.x + (area.width - width) / 2.0, area.y + (area.height - height) / 2.0});
}

// Starts a move by the window manager with button 1 at the pointer's current root coordinates. The
// current event's time is passed along with the request.
Status GtkWindowSystem::start_dragging(std::string_view label) {
  auto* entry = VORN_TRY(find(label));
  GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(entry->window));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return fail("there is no pointer to drag the window with");
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(GTK_WINDOW(entry->window), 1, x, y, gtk_get_current_event_time());
  return {};
}

// Reads the default seat's pointer, independent of any window. With no display, seat or pointer
// the result is empty.
std::optional<PhysicalPoint> GtkWindowSystem::pointer_position() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  GdkScreen* screen = nullptr;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, &screen, &x, &y);
  // GDK's coordinates are the screen's logical ones.
  int scale = screen ? gdk_window_get_scale_factor(gdk_screen_get_root_window(screen)) : 1;
  return PhysicalPoint{x * scale, y * scale};
}

// The flag stays on the entry so that on_map can apply the shape again once the window manager
// manages the window.
Status GtkWindowSystem::set_ignore_cursor_events(std::string_view label, bool ignore) {
  auto* entry = VORN_TRY(find(label));
  entry->click_through = ignore;
  apply_input_shape(*entry);
  return {};
}

void GtkWindowSystem::apply_input_shape(const Entry& entry) {
  // An empty input shape passes every click to the window below; no shape restores the whole window.
  cairo_region_t* empty = entry.click_through ? cairo_region_create() : nullptr;
  gtk_widget_input_shape_combine_region(entry.window, empty);
  if (empty) cairo_region_destroy(empty);
}

// Both hints are set, so a window made unfocusable also takes no focus when it is next mapped.
Status GtkWindowSystem::set_focusable(std::string_view label, bool focusable) {
  auto* entry = VORN_TRY(find(label));
  gtk_window_set_accept_focus(GTK_WINDOW(entry->window), focusable);
  gtk_window_set_focus_on_map(GTK_WINDOW(entry->window), focusable);
  return {};
}

}  // namespace vorn::gtk
