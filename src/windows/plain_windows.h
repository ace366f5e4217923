#pragma once
// The three ordinary windows between a first start and the launcher bar: sign-in, permissions and the
// update prompt. Titled and opaque, built when a page asks for them and destroyed when closed. A close
// the program did not ask for (the title bar's button, the window manager) ends the app.
#include <array>
#include <atomic>
#include <cstddef>

#include "platform/window_system.h"
#include "platform/window_table.h"

namespace vorn {

class Dispatcher;

enum class PlainWindow { auth, permissions, update };

// One flag per window: true while a close asked for by the program is on its way. Raised only for a
// window that exists, consumed by that window's end, and reset whenever the window is built again.
struct PlainWindowCloseFlags {
  std::array<std::atomic<bool>, 3> asked{};
  std::atomic<bool>& of(PlainWindow window) { return asked[static_cast<std::size_t>(window)]; }
};

// Build settings of the window: route, title, sizes and flags.
WindowSpec plain_window_spec(PlainWindow window);

void register_plain_window_commands(Dispatcher& dispatcher, WindowSystem& windows, PlainWindowCloseFlags& closes);

}  // namespace vorn
