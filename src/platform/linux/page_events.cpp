#include "platform/linux/page_events.h"

#include "core/native_events.h"
#include "platform/linux/gtk_window_system.h"

namespace vorn::gtk {

std::string dispatch_script(std::string_view event, const std::optional<Json>& payload,
                            std::optional<std::string_view> target) {
  Json e = Json::object();
  e["event"] = std::string(event);
  e["payload"] = payload ? *payload : Json(nullptr);
  e["target"] = target ? Json(std::string(*target)) : Json(nullptr);
  // A page that is still loading has no dispatcher yet and cannot hear the event anyway.
  return "window.__vornDispatch && window.__vornDispatch(" + e.dump(-1, ' ', false, Json::error_handler_t::replace) +
         ");";
}

void PageEvents::emit_to_all(std::string_view event, std::optional<Json> payload) {
  deliver(dispatch_script(event, payload, std::nullopt), std::nullopt);
}

void PageEvents::emit_to(std::string_view window, std::string_view event, std::optional<Json> payload) {
  auto only = delivery_of(event) == Delivery::addressed_window_only ? std::optional<std::string>(window) : std::nullopt;
  deliver(dispatch_script(event, payload, window), std::move(only));
}

void PageEvents::deliver(std::string script, std::optional<std::string> window) {
  // Posted even from the main thread, so that an event never overtakes one queued before it.
  (void)main_.post([this, script = std::move(script), window = std::move(window)] {
    windows_.evaluate_everywhere(script, window ? std::optional<std::string_view>(*window) : std::nullopt);
  });
}

}  // namespace vorn::gtk
