/*
 * Sends window-visibility-changed to one window, carrying the window label and its new visibility.
 */
#include "platform/window_visibility.h"

#include "core/native_events.h"

namespace vorn {

void emit_window_visibility(EventSink& events, std::string_view to, std::string_view window, bool visible) {
  events.emit_to(to, native_event::window_visibility_changed, Json{{"window", window}, {"visible", visible}});
}

}  // namespace vorn
