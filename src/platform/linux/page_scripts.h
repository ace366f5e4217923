#pragma once
// The scripts every page gets at document start, before any script of its own.
#include <string>
#include <string_view>

namespace vorn::gtk {

// Top-level frame: the event entry point window.__vornDispatch and the window's own label.
std::string top_frame_prelude(std::string_view label);
// Every frame: in a sub-frame, the bridge is replaced by one that marks the frame's messages, so that
// the native side can refuse them.
std::string_view sub_frame_guard();

}  // namespace vorn::gtk
