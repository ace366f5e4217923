#pragma once
// Sign-out: back to the signed-out look, the session token forgotten everywhere.
#include "account/auth_state.h"
#include "core/native_events.h"
#include "core/result.h"
#include "platform/window_system.h"

namespace vorn {

struct App;

inline constexpr const char* kSignedOut = native_event::auth_signed_out.name.data();

// What sign-out ends in the layers above the account: they implement it, and setup_app hands it over.
class SignOutEffects {
 public:
  virtual ~SignOutEffects() = default;
  // After it, closing an overlay brings nothing back; a broken lock of the record fails the sign-out.
  [[nodiscard]] virtual Status forget_overlay_memory() = 0;
  // Lays out the docked windows again; its error text fails the sign-out.
  [[nodiscard]] virtual Status relayout_dock() = 0;
  // Ends a live session exactly as its stop command does; must not hold the main thread.
  virtual void end_live_session() = 0;
};

// What sign-out works on.
struct SignOutScope {
  AccountState& account;
  WindowSystem& windows;
  SignOutEffects& effects;
};

// Hides the working windows, closes the detached notes, resets the overlay memory and the dock, forgets
// the token and any pending sign-in or code exchange, ends a live session, then tells the pages. The
// first failing step ends it with its error; the steps before it stay done. It is the two halves
// below, one after the other.
[[nodiscard]] Status sign_out(App& app, const SignOutScope& scope);
// Main thread: the windows, the overlay memory, the dock and the pending sign-in.
[[nodiscard]] Status sign_out_windows(App& app, const SignOutScope& scope);
// Blocking pool (the keychain may hang): the token, the live session, then "auth:signed-out".
[[nodiscard]] Status forget_session(App& app, const SignOutScope& scope);

}  // namespace vorn
