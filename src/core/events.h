#pragma once
// Named events to the pages. Implementations deliver on the main thread, in the order emitted.
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace vorn {

struct EventSink {
  virtual ~EventSink() = default;
  // Sends to every open page, then to native listeners of that name. A payload of nullopt is "no payload".
  virtual void emit_to_all(std::string_view event, std::optional<Json> payload) = 0;
  // Sends to the page of the window with this label only (listeners without a target still hear it).
  virtual void emit_to(std::string_view window, std::string_view event, std::optional<Json> payload) = 0;
};

// Event names may hold only letters, digits and "-", "/", ":", "_".
bool is_valid_event_name(std::string_view name);

}  // namespace vorn
