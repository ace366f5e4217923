#pragma once
// Windows by label, each holding one page of the app. Positions and sizes are given either in logical
// points or in physical pixels (logical times the window's scale factor).
#include <functional>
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
  bool visible = true;
  bool transparent = false;
  bool decorations = true;
  bool always_on_top = false;
  bool resizable = true;
  bool focus = true;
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
using Position = std::variant<LogicalPoint, PhysicalPoint>;
using Size = std::variant<LogicalSize, PhysicalSize>;

enum class WindowEventKind { focused, unfocused, moved, resized, destroyed };
struct WindowEvent {
  WindowEventKind kind;
  std::string label;
};
using WindowEventHandler = std::function<void(const WindowEvent&)>;

// Every call runs on the main thread. Calls on a label that has no window fail with window_not_found.
struct WindowSystem {
  virtual ~WindowSystem() = default;

  [[nodiscard]] virtual Status create(const WindowSpec& spec) = 0;
  virtual bool exists(std::string_view label) const = 0;
  virtual std::vector<std::string> labels() const = 0;

  [[nodiscard]] virtual Status show(std::string_view label) = 0;
  [[nodiscard]] virtual Status hide(std::string_view label) = 0;
  [[nodiscard]] virtual Status focus(std::string_view label) = 0;
  [[nodiscard]] virtual Status destroy(std::string_view label) = 0;
  [[nodiscard]] virtual Result<bool> is_visible(std::string_view label) const = 0;

  [[nodiscard]] virtual Result<double> scale_factor(std::string_view label) const = 0;
  [[nodiscard]] virtual Result<PhysicalPoint> outer_position(std::string_view label) const = 0;
  [[nodiscard]] virtual Result<PhysicalSize> inner_size(std::string_view label) const = 0;
  [[nodiscard]] virtual Status set_position(std::string_view label, Position position) = 0;
  [[nodiscard]] virtual Status set_size(std::string_view label, Size size) = 0;

  // Clears the window and its page background so that only what the page paints shows.
  [[nodiscard]] virtual Status make_transparent(std::string_view label) = 0;
  // Handlers run on the main thread for the life of the window, in the order added.
  [[nodiscard]] virtual Status on_event(std::string_view label, WindowEventHandler handler) = 0;
  // Handlers for the events of every window, present and later ones, run after the window's own.
  virtual void on_any_window_event(WindowEventHandler handler) = 0;
};

std::string window_not_found(std::string_view label);
std::string window_exists(std::string_view label);

}  // namespace vorn
