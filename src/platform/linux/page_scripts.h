#pragma once
// The scripts every page gets at document start, before any script of its own.
#include <string>
#include <string_view>

namespace vorn::gtk {

// Top-level frame: the event entry point window.__vornDispatch, the window's own label, and whether the
// page paints an opaque background.
std::string top_frame_prelude(std::string_view label, bool opaque_page);
// Sets or clears the root element's class "opaque-window", by which the page paints an opaque background.
std::string opaque_page_script(bool opaque_page);
// Every frame: the bridge is replaced by one that marks the messages of a sub-frame, and those sent
// while the page holds a frame, so that the native side can refuse them.
std::string_view frame_guard();

}  // namespace vorn::gtk
