#pragma once
// Events into the pages: window.__vornDispatch({"event", "payload", "target"}) evaluated in every page (a chat
// stream's events only in the page of the window they are addressed to), on the main thread, in the order
// emitted. A page's window listeners then keep to broadcasts and events addressed to their own window.
#include "core/events.h"
#include "core/main_thread.h"

namespace vorn::gtk {

class GtkWindowSystem;

// The script that delivers one event; the whole event is one JSON literal.
std::string dispatch_script(std::string_view event, const std::optional<Json>& payload,
                            std::optional<std::string_view> target);

class PageEvents final : public EventSink {
 public:
  PageEvents(GtkWindowSystem& windows, MainThread& main) : windows_(windows), main_(main) {}
  void emit_to_all(std::string_view event, std::optional<Json> payload) override;
  void emit_to(std::string_view window, std::string_view event, std::optional<Json> payload) override;

 private:
  void deliver(std::string script, std::optional<std::string> window);
  GtkWindowSystem& windows_;
  MainThread& main_;
};

}  // namespace vorn::gtk
