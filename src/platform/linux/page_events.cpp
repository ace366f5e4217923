#include "platform/linux/page_events.h"

#include "core/native_events.h"
#include "platform/linux/gtk_window_system.h"

namespace vorn::gtk {

// A page that is still loading has no dispatcher yet and cannot hear the events anyway.
const std::string_view kDeliveryBody =
    "const dispatch = window.__vornDispatch;\n"
    "if (typeof dispatch === 'function') for (const e of JSON.parse(events)) dispatch(e);";

std::string event_envelope(std::string_view event, const std::optional<Json>& payload,
                           std::optional<std::string_view> target) {
  Json e = Json::object();
  e["event"] = std::string(event);
  e["payload"] = payload ? *payload : Json(nullptr);
  e["target"] = target ? Json(std::string(*target)) : Json(nullptr);
  return e.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string events_for(const std::vector<QueuedEvent>& events, std::string_view label) {
  std::string array;
  for (const auto& e : events) {
    if (e.only && *e.only != label) continue;
    array += array.empty() ? '[' : ',';
    array += e.envelope;
  }
  if (!array.empty()) array += ']';
  return array;
}

void PageEvents::emit_to_all(std::string_view event, std::optional<Json> payload) {
  queue({event_envelope(event, payload, std::nullopt), std::nullopt});
}

void PageEvents::emit_to(std::string_view window, std::string_view event, std::optional<Json> payload) {
  auto only = delivery_of(event) == Delivery::addressed_window_only ? std::optional<std::string>(window) : std::nullopt;
  queue({event_envelope(event, payload, window), std::move(only)});
}

void PageEvents::queue(QueuedEvent event) {
  std::lock_guard lock(mutex_);
  queued_.push_back(std::move(event));
  if (delivery_posted_) return;
  // Posted even from the main thread, so that an event never overtakes one queued before it.
  auto posted = main_.post([this] { deliver_queued(); });
  if (!posted) {
    // The loop has ended: no page is left to hear it.
    queued_.clear();
    return;
  }
  delivery_posted_ = true;
}

void PageEvents::deliver_queued() {
  std::vector<QueuedEvent> events;
  {
    std::lock_guard lock(mutex_);
    events.swap(queued_);
    delivery_posted_ = false;
  }
  windows_.call_everywhere(kDeliveryBody, "events", [&](std::string_view label) { return events_for(events, label); });
}

}  // namespace vorn::gtk
