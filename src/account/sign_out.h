#pragma once
// Sign-out: back to the signed-out look, the session token forgotten everywhere.
#include <functional>

#include "core/result.h"

namespace vorn {

struct App;

inline constexpr const char* kSignedOut = "auth:signed-out";

// What sign-out ends in the features above the account, registered in app.state by the feature that
// owns it; an empty function means the feature is not there.
struct SignOutHooks {
  // Ends a live session exactly as its stop command does; must not hold the main thread.
  std::function<void(App&)> end_live_session;
};

// Main thread. Hides the working windows, closes the detached notes, resets the dock and overlay
// memory, forgets the token and any pending sign-in or code exchange, ends a live session, then tells
// the pages. The first failing step ends it with its error; the steps before it stay done.
[[nodiscard]] Status sign_out(App& app);

}  // namespace vorn
