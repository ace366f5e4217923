#pragma once
// A window system that keeps windows as records and logs every request as "op label", in order.
#include <map>
#include <string>
#include <vector>

#include "platform/window_system.h"

namespace vorn {

class RecordingWindows final : public WindowSystem {
 public:
  struct Window {
    WindowSpec spec;
    bool visible = false;
    PhysicalPoint position;
    PhysicalSize size;
    std::vector<WindowEventHandler> handlers;
  };

  Status create(const WindowSpec& spec) override {
    if (windows_.contains(spec.label)) return fail(window_exists(spec.label));
    windows_[spec.label] = Window{spec, spec.visible, {}, {spec.width, spec.height}, {}};
    record("create", spec.label);
    return {};
  }
  bool exists(std::string_view label) const override { return windows_.contains(std::string(label)); }
  std::vector<std::string> labels() const override {
    std::vector<std::string> out;
    for (const auto& [label, w] : windows_) out.push_back(label);
    return out;
  }
  Status show(std::string_view label) override {
    return change(label, "show", [](Window& w) { w.visible = true; });
  }
  Status hide(std::string_view label) override {
    return change(label, "hide", [](Window& w) { w.visible = false; });
  }
  Status focus(std::string_view label) override {
    return change(label, "focus", [](Window&) {});
  }
  Status destroy(std::string_view label) override {
    VORN_TRY_VOID(change(label, "destroy", [](Window&) {}));
    auto handlers = std::move(windows_.at(std::string(label)).handlers);
    windows_.erase(std::string(label));
    handlers.insert(handlers.end(), any_window_handlers_.begin(), any_window_handlers_.end());
    for (const auto& h : handlers) h(WindowEvent{WindowEventKind::destroyed, std::string(label)});
    return {};
  }
  Result<bool> is_visible(std::string_view label) const override {
    auto* w = VORN_TRY(find(label));
    return w->visible;
  }
  Result<double> scale_factor(std::string_view label) const override {
    VORN_TRY(find(label));
    return scale;
  }
  Result<PhysicalPoint> outer_position(std::string_view label) const override {
    auto* w = VORN_TRY(find(label));
    return w->position;
  }
  Result<PhysicalSize> inner_size(std::string_view label) const override {
    auto* w = VORN_TRY(find(label));
    return w->size;
  }
  Status set_position(std::string_view label, Position p) override {
    return change(label, "set_position", [&](Window& w) {
      if (auto* l = std::get_if<LogicalPoint>(&p))
        w.position = {int(l->x * scale), int(l->y * scale)};
      else
        w.position = std::get<PhysicalPoint>(p);
    });
  }
  Status set_size(std::string_view label, Size s) override {
    return change(label, "set_size", [&](Window& w) {
      if (auto* l = std::get_if<LogicalSize>(&s))
        w.size = {int(l->width * scale), int(l->height * scale)};
      else
        w.size = std::get<PhysicalSize>(s);
    });
  }
  Status make_transparent(std::string_view label) override {
    return change(label, "make_transparent", [](Window&) {});
  }
  Status on_event(std::string_view label, WindowEventHandler handler) override {
    return change(label, "on_event", [&](Window& w) { w.handlers.push_back(std::move(handler)); });
  }
  void on_any_window_event(WindowEventHandler handler) override { any_window_handlers_.push_back(std::move(handler)); }

  // Delivers a window event to the window's handlers, as the real system does on the main thread.
  void fire(std::string_view label, WindowEventKind kind) {
    auto handlers = windows_.at(std::string(label)).handlers;
    handlers.insert(handlers.end(), any_window_handlers_.begin(), any_window_handlers_.end());
    for (const auto& h : handlers) h(WindowEvent{kind, std::string(label)});
  }
  const std::vector<std::string>& log() const { return log_; }
  void clear_log() { log_.clear(); }

  double scale = 1.0;

 private:
  Result<const Window*> find(std::string_view label) const {
    auto it = windows_.find(std::string(label));
    if (it == windows_.end()) return fail(window_not_found(label));
    return &it->second;
  }
  template <class Fn>
  Status change(std::string_view label, const char* op, Fn fn) {
    auto it = windows_.find(std::string(label));
    if (it == windows_.end()) return fail(window_not_found(label));
    fn(it->second);
    record(op, label);
    return {};
  }
  void record(const char* op, std::string_view label) { log_.push_back(std::string(op) + " " + std::string(label)); }

  std::map<std::string, Window> windows_;
  std::vector<std::string> log_;
  std::vector<WindowEventHandler> any_window_handlers_;
};

}  // namespace vorn
