#pragma once
// What sign-out ends beyond the account: the window layer's overlay memory and dock layout, and a live
// session.
#include "account/sign_out.h"
#include "realtime/live_session.h"
#include "windows/window_app.h"

namespace vorn {

class AppSignOutEffects final : public SignOutEffects {
 public:
  AppSignOutEffects(WindowApp& windows, LiveSession& live) : windows_(windows), live_(live) {}

  Status forget_overlay_memory() override;
  Status relayout_dock() override;
  // On the blocking pool: the session's close handshake and usage report must not hold the main thread.
  void end_live_session() override;

 private:
  WindowApp& windows_;
  LiveSession& live_;
};

}  // namespace vorn
