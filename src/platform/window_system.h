#pragma once
// Windows by label, each holding one page of the app. Positions and sizes are given either in logical
// points or in physical pixels (logical times the window's scale factor).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"

namespace vorn {

struct WindowSpec {
  std::string label;
  std::string url;          // an address of the app's scheme, see app_page_url
  std::string init_script;  // runs at document start before any page script, e.g. the route
  std::string title;
  int width = 800;  // logical points
  int height = 600;
  int min_width = 0;  // logical points a resizable window keeps at least; 0: no minimum
  int min_height = 0;
  bool visible = true;
  bool transparent = false;
  bool decorations = true;
  bool always_on_top = false;
  bool resizable = true;
  bool focus = true;
  // A tool window of the app: stacked among its panels (which window managers keep above the app's
  // ordinary windows) instead of under them.
  bool tool = false;
};

struct LogicalPoint {
  double x = 0, y = 0;
};
struct PhysicalPoint {
  int x = 0, y = 0;
};
struct LogicalSize {
  double width = 0, height = 0;
};
struct PhysicalSize {
  int width = 0, height = 0;
};
struct PhysicalRect {
  int x = 0, y = 0, width = 0, height = 0;
};
struct LogicalRect {
  double x = 0, y = 0, width = 0, height = 0;
};
struct Rgba {
  double red = 0, green = 0, blue = 0, alpha = 1;
};
using Position = std::variant<LogicalPoint, PhysicalPoint>;
struct Monitor {
  std::string name;
  PhysicalPoint position;
  PhysicalSize size;
  double scale_factor = 1;
};
using Size = std::variant<LogicalSize, PhysicalSize>;

// Collection bits of a window: on every desktop, and the companions of that bit that matter elsewhere.
inline constexpr unsigned kOnAllDesktops = 0x1;
inline constexpr unsigned kPanelCollection = 0x111;
inline constexpr unsigned kAttachedChildCollection = 0x141;

enum class ActivationPolicy { regular, accessory };

enum class WindowEventKind { focused, unfocused, moved, resized, destroyed };
struct WindowEvent {
  WindowEventKind kind;
  std::string label;
};
using WindowEventHandler = std::function<void(const WindowEvent&)>;

// The window interface in the parts its users need: which windows exist, building and closing them,
// showing them, their geometry, their style and their events. WindowSystem is all of them; a user takes
// only the parts it calls.
// Every call runs on the main thread. Calls on a label that has no window fail with window_not_found.
struct WindowDirectory {
  virtual ~WindowDirectory() = default;
  [[nodiscard]] virtual bool exists(std::string_view label) const = 0;
  [[nodiscard]] virtual std::vector<std::string> labels() const = 0;
};

struct WindowCreation : virtual WindowDirectory {
  [[nodiscard]] virtual Status create(const WindowSpec& window_spec) = 0;
  [[nodiscard]] virtual Status destroy(std::string_view label) = 0;
};

struct WindowVisibility : virtual WindowDirectory {
  [[nodiscard]] virtual Status show(std::string_view label) = 0;
  [[nodiscard]] virtual Status hide(std::string_view label) = 0;
  [[nodiscard]] virtual Status focus(std::string_view label) = 0;
  [[nodiscard]] virtual Result<bool> is_visible(std::string_view label) const = 0;
};

struct WindowGeometry : virtual WindowDirectory {
  [[nodiscard]] virtual Result<double> scale_factor(std::string_view label) const = 0;
  [[nodiscard]] virtual Result<PhysicalPoint> outer_position(std::string_view label) const = 0;
  [[nodiscard]] virtual Result<PhysicalSize> inner_size(std::string_view label) const = 0;
  [[nodiscard]] virtual Result<PhysicalPoint> inner_position(std::string_view label) const = 0;
  [[nodiscard]] virtual Result<PhysicalSize> outer_size(std::string_view label) const = 0;
  [[nodiscard]] virtual Status set_position(std::string_view label, Position position) = 0;
  [[nodiscard]] virtual Status set_size(std::string_view label, Size size) = 0;
  // Position and size in one request.
  [[nodiscard]] virtual Status set_frame(std::string_view label, LogicalRect frame) = 0;
  [[nodiscard]] virtual Status center(std::string_view label) = 0;
  // The work area (without panels and docks) of the monitor holding the window; nullopt without one.
  [[nodiscard]] virtual Result<std::optional<PhysicalRect>> monitor_work_area(std::string_view label) const = 0;
  // A monitor is absent when the display has none to tell.
  [[nodiscard]] virtual Result<std::optional<Monitor>> current_monitor(std::string_view label) const = 0;
  [[nodiscard]] virtual Result<std::optional<Monitor>> primary_monitor(std::string_view label) const = 0;
};

struct WindowStyle : virtual WindowDirectory {
  // Clears the window and its page background so that only what the page paints shows.
  [[nodiscard]] virtual Status make_transparent(std::string_view label) = 0;
  // Turns the window into a panel: a utility window without decorations, above the others, on every
  // desktop, out of the taskbar and pager, that outlives a close asked for by the window manager.
  [[nodiscard]] virtual Status make_panel(std::string_view label) = 0;
  [[nodiscard]] virtual Status set_collection(std::string_view label, unsigned bits) = 0;
  [[nodiscard]] virtual Status set_always_on_top(std::string_view label, bool on_top) = 0;
  // A child follows its parent's moves, hides with it and comes back with it; nullopt detaches.
  [[nodiscard]] virtual Status set_parent(std::string_view child, std::optional<std::string> parent) = 0;
  [[nodiscard]] virtual Status set_background(std::string_view label, Rgba color) = 0;
  virtual void set_activation_policy(ActivationPolicy policy) = 0;
  // Starts a move by the window manager, following the pointer while its button stays down.
  [[nodiscard]] virtual Status start_dragging(std::string_view label) = 0;
  // Ignoring cursor events lets clicks fall through to whatever lies under the window.
  [[nodiscard]] virtual Status set_ignore_cursor_events(std::string_view label, bool ignore) = 0;
  [[nodiscard]] virtual Status set_focusable(std::string_view label, bool focusable) = 0;
};

struct WindowEvents : virtual WindowDirectory {
  // Handlers run on the main thread for the life of the window, in the order added.
  [[nodiscard]] virtual Status on_event(std::string_view label, WindowEventHandler handler) = 0;
  // Handlers for the events of every window, present and later ones, run after the window's own.
  virtual void on_any_window_event(WindowEventHandler handler) = 0;
};

struct WindowSystem : WindowCreation, WindowVisibility, WindowGeometry, WindowStyle, WindowEvents {};

// Rounds half away from zero into the 32-bit range; NaN gives 0. Every double-to-pixel conversion uses it.
int saturating_round(double value);

// A window request whose failure leaves the caller nothing to do (a window tidied on the way, a move the
// window manager will redo): the failure goes to the log and the caller carries on.
void best_effort(const Status& request);

// Hides the window when there is one of that label; no window is no failure.
[[nodiscard]] Status hide_if_present(WindowVisibility& windows, std::string_view label);

std::string window_not_found(std::string_view label);
std::string window_exists(std::string_view label);

}  // namespace vorn
