#pragma once
// What sign-out ends beyond the account: the window layer's overlay memory and dock layout, and a live
// session.
#include "account/sign_out.h"
#include "core/app.h"
#include "realtime/live_session.h"
#include "windows/dock_state.h"
#include "windows/overlay_memory.h"

namespace vorn {

class AppSignOutEffects final : public SignOutEffects {
 public:
  AppSignOutEffects(App& app, LiveSession& live, SharedOverlayMemory& overlay_memory, SharedDockState& dock)
      : app_(app), live_(live), overlay_memory_(overlay_memory), dock_(dock) {}

  Status forget_overlay_memory() override;
  Status relayout_dock() override;
  // On the blocking pool: the session's close handshake and usage report must not hold the main thread.
  void end_live_session() override;

 private:
  App& app_;
  LiveSession& live_;
  SharedOverlayMemory& overlay_memory_;
  SharedDockState& dock_;
};

}  // namespace vorn
