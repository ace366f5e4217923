#pragma once
// Before the app quits, every page stores what it still owes (edits waiting for their pause): its flush
// function is called and the quit goes on once every page has answered, or after `limit` at the latest.
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <vector>

namespace vorn::gtk {

// The function a page defines for it; a page that has none (still loading, or another page) answers at once.
inline constexpr const char* kPageFlushFunction = "__vornFlushSaves";

// Runs on the main thread; `done` runs there exactly once, never from inside this call.
void flush_pages(const std::vector<WebKitWebView*>& views, std::chrono::milliseconds limit, std::function<void()> done);

}  // namespace vorn::gtk
