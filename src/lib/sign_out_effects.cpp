/*
 * Carries out sign-out's effects on the window layer and the live session, each method forwarding
 * to one helper over the references held since construction.
 */
#include "lib/sign_out_effects.h"

#include "core/log.h"
#include "realtime/session_lifecycle.h"
#include "windows/dock_layout.h"

namespace vorn {

Status AppSignOutEffects::forget_overlay_memory() {
  return clear_overlay_memory(overlay_memory_);
}

Status AppSignOutEffects::relayout_dock() {
  return layout_docked_windows(app_, dock_);
}

void AppSignOutEffects::end_live_session() {
  // The task captures the session by reference, so the LiveSession must outlive the queued work; a
  // failure to stop is only logged.
  app_.runtime.spawn_blocking([&live = live_] {
    if (auto stopped = stop_live_session(live); !stopped)
      log::target("app_lib::realtime")->warn("[realtime] Arrêt de la session à la déconnexion: {}", stopped.error());
  });
}

}  // namespace vorn
