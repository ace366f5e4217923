/*
 * Keeps each emitted event, with its target window or none for a broadcast, in one list behind a
 * mutex. Events emitted from several threads stay in arrival order, and tests read copies of the
 * list.
 */
#pragma once
// An event sink that records what was emitted, in order.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/events.h"

namespace vorn {

struct RecordedEvent {
  std::optional<std::string> window;  // nullopt: to every page
  std::string name;
  std::optional<Json> payload;
};

class RecordingEvents final : public EventSink {
 public:
  void emit_to_all(std::string_view event, std::optional<Json> payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::nullopt, std::string(event), std::move(payload)});
  }
  void emit_to(std::string_view window, std::string_view event, std::optional<Json> payload) override {
    std::lock_guard lock(mutex_);
    events_.push_back({std::string(window), std::string(event), std::move(payload)});
  }
  // Returns a copy, so a test can inspect it while other threads keep emitting.
  std::vector<RecordedEvent> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : events_) out.push_back(e.name);
    return out;
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<RecordedEvent> events_;
};

}  // namespace vorn
