/*
 * Keeps each window as a record in a map keyed by label. Most requests go one way: a check against
 * the requests set to fail, a lookup, the change, then a log entry. A failed or unknown request
 * therefore changes and logs nothing. Queries take the same check and lookup but are never logged.
 * Children are tied to a parent by label, so hiding or showing a parent, and moving it, carries
 * its children along. Logical values become physical ones through the shared scale, and any-window
 * handlers hear every fired event and every removal.
 */
#pragma once
// A window system that keeps windows as records and logs every request as "op label", in order. It
// behaves as the GTK adapter does where code relies on it: children follow their parent, panels outlive
// a window-manager close, non-resizable windows still take programmatic sizes.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/pointer.h"
#include "platform/window_system.h"

namespace vorn {

class RecordingWindows final : public WindowSystem, public PointerLocator {
 public:
  // hidden_with_parent marks a child hidden by its parent's hide, so the parent's show brings back
  // just those children and not ones hidden on their own.
  struct Window {
    WindowSpec window_spec;
    bool visible = false;
    PhysicalPoint position;
    PhysicalSize size;
    std::vector<WindowEventHandler> handlers;
    bool panel = false;
    bool transparent = false;
    unsigned collection = 0;
    bool on_top = false;
    std::optional<std::string> parent;
    bool hidden_with_parent = false;
    std::optional<Rgba> background;
    bool ignores_cursor = false;
    bool focusable = true;
  };

  Status create(const WindowSpec& window_spec) override {
    VORN_TRY_VOID(failing("create", window_spec.label));
    if (windows_.contains(window_spec.label)) return fail(window_exists(window_spec.label));
    // Fields fill in order: the spec, its visible flag, a zero position, and the spec's size
    // scaled, so a width of 300 at scale 2 becomes 600.
    Window w{window_spec, window_spec.visible, {}, {scaled(window_spec.width), scaled(window_spec.height)}};
    w.on_top = window_spec.always_on_top;
    w.transparent = window_spec.transparent;
    windows_[window_spec.label] = std::move(w);
    record("create", window_spec.label);
    return {};
  }
  bool exists(std::string_view label) const override { return windows_.contains(std::string(label)); }
  // Labels come out sorted, as the map orders them.
  std::vector<std::string> labels() const override {
    std::vector<std::string> out;
    for (const auto& [label, w] : windows_) out.push_back(label);
    return out;
  }
  Status show(std::string_view label) override {
    return change(label, "show", [&](Window& w) {
      w.visible = true;
      w.hidden_with_parent = false;
      // Only direct children are checked, and one is shown again only if this window's hide was
      // what hid it.
      for (auto& [name, child] : windows_)
        if (child.parent == std::string(label) && child.hidden_with_parent) {
          child.visible = true;
          child.hidden_with_parent = false;
        }
    });
  }
  Status hide(std::string_view label) override {
    return change(label, "hide", [&](Window& w) {
      w.visible = false;
      w.hidden_with_parent = false;
      for (auto& [name, child] : windows_)
        if (child.parent == std::string(label) && child.visible) {
          child.visible = false;
          child.hidden_with_parent = true;
        }
    });
  }
  Status focus(std::string_view label) override {
    return change(label, "focus", [](Window&) {});
  }
  Status destroy(std::string_view label) override {
    // The destroy entry is logged before removal, so it comes before anything the destroyed
    // handlers do.
    VORN_TRY_VOID(change(label, "destroy", [](Window&) {}));
    remove(label);
    return {};
  }
  Result<bool> is_visible(std::string_view label) const override {
    auto* w = VORN_TRY(query("is_visible", label));
    return w->visible;
  }
  Result<double> scale_factor(std::string_view label) const override {
    VORN_TRY(query("scale_factor", label));
    // Every existing window reports the one shared scale.
    return scale;
  }
  Result<PhysicalPoint> outer_position(std::string_view label) const override {
    auto* w = VORN_TRY(query("outer_position", label));
    return w->position;
  }
  Result<PhysicalSize> inner_size(std::string_view label) const override {
    auto* w = VORN_TRY(query("inner_size", label));
    return w->size;
  }
  Status set_position(std::string_view label, Position p) override {
    return change(label, "set_position", [&](Window& w) {
      PhysicalPoint to = std::holds_alternative<LogicalPoint>(p)
                             ? PhysicalPoint{scaled(std::get<LogicalPoint>(p).x), scaled(std::get<LogicalPoint>(p).y)}
                             : std::get<PhysicalPoint>(p);
      move(label, w, to);
    });
  }
  Status set_size(std::string_view label, Size s) override {
    return change(label, "set_size", [&](Window& w) {
      if (auto* l = std::get_if<LogicalSize>(&s))
        w.size = {scaled(l->width), scaled(l->height)};
      else
        w.size = std::get<PhysicalSize>(s);
    });
  }
  Status make_transparent(std::string_view label) override {
    return change(label, "make_transparent", [](Window& w) { w.transparent = true; });
  }
  Status make_panel(std::string_view label) override {
    return change(label, "make_panel", [](Window& w) {
      // A panel is also put on top and given the panel collection; later set_collection or
      // set_always_on_top calls can still change either.
      w.panel = true;
      w.on_top = true;
      w.collection = kPanelCollection;
    });
  }
  Status set_collection(std::string_view label, unsigned bits) override {
    return change(label, "set_collection", [&](Window& w) { w.collection = bits; });
  }
  Status set_always_on_top(std::string_view label, bool on_top) override {
    return change(label, "set_always_on_top", [&](Window& w) { w.on_top = on_top; });
  }
  Status set_parent(std::string_view child, std::optional<std::string> parent) override {
    // A missing parent is refused before the failure check and the lookup. The logged op is attach
    // or detach, so fail_request must name those rather than set_parent.
    if (parent && !exists(*parent)) return fail(window_not_found(*parent));
    return change(child, parent ? "attach" : "detach", [&](Window& w) { w.parent = parent; });
  }
  Status set_background(std::string_view label, Rgba color) override {
    return change(label, "set_background", [&](Window& w) { w.background = color; });
  }
  Status set_frame(std::string_view label, LogicalRect f) override {
    return change(label, "set_frame", [&](Window& w) {
      // Going through move carries children by the same offset, while the new size applies only to
      // this window.
      move(label, w, {scaled(f.x), scaled(f.y)});
      w.size = {scaled(f.width), scaled(f.height)};
    });
  }
  Result<std::optional<PhysicalRect>> monitor_work_area(std::string_view label) const override {
    VORN_TRY(query("monitor_work_area", label));
    return work_area;
  }
  // Logged with no label and never made to fail.
  void set_activation_policy(ActivationPolicy policy) override {
    log_.push_back(policy == ActivationPolicy::accessory ? "policy accessory" : "policy regular");
  }
  Status on_event(std::string_view label, WindowEventHandler handler) override {
    return change(label, "on_event", [&](Window& w) { w.handlers.push_back(std::move(handler)); });
  }
  void on_any_window_event(WindowEventHandler handler) override { any_window_handlers_.push_back(std::move(handler)); }

  // Inner and outer geometry are the same here, as if windows had no frame.
  Result<PhysicalPoint> inner_position(std::string_view label) const override { return outer_position(label); }
  Result<PhysicalSize> outer_size(std::string_view label) const override { return inner_size(label); }
  Result<std::optional<Monitor>> current_monitor(std::string_view label) const override {
    VORN_TRY(query("current_monitor", label));
    return monitor;
  }
  Result<std::optional<Monitor>> primary_monitor(std::string_view label) const override {
    return current_monitor(label);
  }
  std::optional<PhysicalPoint> pointer_position() const override { return pointer; }
  Status center(std::string_view label) override {
    return change(label, "center", [&](Window& w) {
      // Centers on the shared monitor using integer halves, so an 800 by 600 window on the default
      // 1920 by 1080 monitor lands at 560, 240. With no monitor the position stays, but the
      // request is still logged.
      if (monitor)
        w.position = {monitor->position.x + (monitor->size.width - w.size.width) / 2,
                      monitor->position.y + (monitor->size.height - w.size.height) / 2};
    });
  }
  Status start_dragging(std::string_view label) override {
    return change(label, "start_dragging", [](Window&) {});
  }
  Status set_ignore_cursor_events(std::string_view label, bool ignore) override {
    return change(label, "set_ignore_cursor_events", [&](Window& w) { w.ignores_cursor = ignore; });
  }
  Status set_focusable(std::string_view label, bool focusable) override {
    return change(label, "set_focusable", [&](Window& w) { w.focusable = focusable; });
  }
  // Delivers a window event to the window's handlers, as the real system does on the main thread.
  void fire(std::string_view label, WindowEventKind kind) {
    // The handlers are copied first, so a handler that adds or removes windows or handlers does
    // not disturb the loop. The window's own handlers run before the any-window ones, and an
    // unknown label throws from at().
    auto handlers = windows_.at(std::string(label)).handlers;
    handlers.insert(handlers.end(), any_window_handlers_.begin(), any_window_handlers_.end());
    for (const auto& h : handlers) h(WindowEvent{kind, std::string(label)});
  }
  // The window manager asks the window to close: panels stay, other windows go as destroy() does.
  void close_by_window_manager(std::string_view label) {
    // Neither logged nor subject to fail_request; a panel is left exactly as it was.
    if (!windows_.at(std::string(label)).panel) remove(label);
  }
  const Window& window(std::string_view label) const { return windows_.at(std::string(label)); }
  Window& window(std::string_view label) { return windows_.at(std::string(label)); }
  const std::vector<std::string>& log() const { return log_; }
  void clear_log() { log_.clear(); }
  // Makes every later request "op label" fail with "op label failed".
  void fail_request(std::string op, std::string_view label) { failing_.insert(op + " " + std::string(label)); }
  void allow_request(std::string op, std::string_view label) { failing_.erase(op + " " + std::string(label)); }

  double scale = 1.0;
  std::optional<PhysicalRect> work_area;
  std::optional<Monitor> monitor = Monitor{"fake", {0, 0}, {1920, 1080}, 1.0};
  std::optional<PhysicalPoint> pointer;  // none: the display tells of no pointer

 private:
  // Every logical coordinate and size passes through here at the time of the request, so changing
  // scale later does not resize windows already stored.
  int scaled(double logical) const { return saturating_round(logical * scale); }
  Status failing(const char* op, std::string_view label) const {
    std::string key = std::string(op) + " " + std::string(label);
    // The message is the key followed by failed, for example show main failed.
    if (failing_.contains(key)) return fail(key + " failed");
    return {};
  }
  Result<const Window*> query(const char* op, std::string_view label) const {
    VORN_TRY_VOID(failing(op, label));
    auto it = windows_.find(std::string(label));
    if (it == windows_.end()) return fail(window_not_found(label));
    return &it->second;
  }
  void move(std::string_view label, Window& w, PhysicalPoint to) {
    // The offset is taken before the position changes and passed down recursively, so
    // grandchildren follow too. A parent going from 100,100 to 150,120 takes a child at 10,10 to
    // 60,30.
    double dx = double(to.x) - w.position.x, dy = double(to.y) - w.position.y;
    w.position = to;
    for (auto& [name, child] : windows_)
      if (child.parent == std::string(label))
        move(name, child, {saturating_round(child.position.x + dx), saturating_round(child.position.y + dy)});
  }
  template <class Fn>
  Status change(std::string_view label, const char* op, Fn fn) {
    VORN_TRY_VOID(failing(op, label));
    auto it = windows_.find(std::string(label));
    if (it == windows_.end()) return fail(window_not_found(label));
    fn(it->second);
    record(op, label);
    return {};
  }
  // The window goes, and its handlers and those of every window hear that it has.
  void remove(std::string_view label) {
    // The handlers are moved out before erase destroys the record. They therefore run after the
    // window is gone, and exists() is already false for them.
    auto handlers = std::move(windows_.at(std::string(label)).handlers);
    windows_.erase(std::string(label));
    handlers.insert(handlers.end(), any_window_handlers_.begin(), any_window_handlers_.end());
    for (const auto& h : handlers) h(WindowEvent{WindowEventKind::destroyed, std::string(label)});
  }
  void record(const char* op, std::string_view label) { log_.push_back(std::string(op) + " " + std::string(label)); }

  std::map<std::string, Window> windows_;
  std::vector<std::string> log_;
  // Entries have the form op, a space, then the label, matching the log entries.
  std::set<std::string> failing_;
  std::vector<WindowEventHandler> any_window_handlers_;
};

}  // namespace vorn
