#pragma once
// Events into the pages, on the main thread, in the order emitted: every page hears every event except a
// chat stream's, which only the page of the window it is addressed to hears. Events emitted while the main
// loop is busy go out together at its next turn, one call per page: a fixed function that is handed the
// events as JSON text, so the page's engine compiles one script for the whole session instead of keeping
// one per event. A page's window listeners then keep to broadcasts and events addressed to their own window.
#include <mutex>
#include <vector>

#include "core/events.h"
#include "core/main_thread.h"

namespace vorn::gtk {

class GtkWindowSystem;

// One event as the page's dispatcher receives it: {"event", "payload", "target"} as JSON text.
std::string event_envelope(std::string_view event, const std::optional<Json>& payload,
                           std::optional<std::string_view> target);

struct QueuedEvent {
  std::string envelope;
  std::optional<std::string> only;  // the one window whose page hears it; nullopt: every page
};

// The JSON array of the envelopes among `events` that the page of window `label` hears, in order, or ""
// when there is none.
std::string events_for(const std::vector<QueuedEvent>& events, std::string_view label);

// The function body every page runs, with the JSON array as its argument `events`.
extern const std::string_view kDeliveryBody;

class PageEvents final : public EventSink {
 public:
  PageEvents(GtkWindowSystem& windows, MainThread& main) : windows_(windows), main_(main) {}
  void emit_to_all(std::string_view event, std::optional<Json> payload) override;
  void emit_to(std::string_view window, std::string_view event, std::optional<Json> payload) override;

 private:
  void queue(QueuedEvent event);
  void deliver_queued();
  GtkWindowSystem& windows_;
  MainThread& main_;
  std::mutex mutex_;  // events come from every thread
  std::vector<QueuedEvent> queued_;
  bool delivery_posted_ = false;
};

}  // namespace vorn::gtk
