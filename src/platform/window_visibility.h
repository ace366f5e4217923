#pragma once
// "window-visibility-changed": tells a page that one of the app's windows came on screen or left it.
#include <string_view>

#include "core/events.h"

namespace vorn {

// Addressed to the window labelled `to`; every page hears it.
void emit_window_visibility(EventSink& events, std::string_view to, std::string_view window, bool visible);

}  // namespace vorn
