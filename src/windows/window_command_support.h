#pragma once
// What the window commands share: waiting for the main thread and finding the dock record.
#include <chrono>

#include "core/app.h"
#include "core/command.h"
#include "core/main_thread.h"
#include "windows/dock_state.h"

namespace vorn {

// Asynchronous window commands wait for the main thread without a limit of their own.
inline constexpr std::chrono::hours kWindowCommandNoLimit{24 * 365};

template <class Fn>
Result<Json> reply_on_main(App& app, Fn fn) {
  auto done = call_on_main(app.main, std::move(fn), kWindowCommandNoLimit);
  if (!done) return std::unexpected(done.error());
  return null_reply(*done);
}

inline Result<SharedDockState*> dock_of(App& app) {
  auto* dock = app.state.get<SharedDockState>();
  if (!dock) return fail("dock state not available");
  return dock;
}

}  // namespace vorn
