#include "account/sign_out.h"

#include "account/auth_state.h"
#include "account/sign_out_windows.h"
#include "account/token_store.h"
#include "core/app.h"

namespace vorn {

Status sign_out(App& app) {
  VORN_TRY_VOID(close_signed_out_windows(app));
  VORN_TRY_VOID(clear_overlay_memory_after_sign_out(app));
  VORN_TRY_VOID(relayout_dock_after_sign_out(app));
  lookup_pending_sign_in(app).cancel();
  VORN_TRY_VOID(delete_keychain_token(app, lookup_auth_token_cache(app)));
  // The session's credentials are gone: it must not go on answering on them.
  if (const auto* hooks = app.state.get<SignOutHooks>(); hooks && hooks->end_live_session) hooks->end_live_session(app);
  app.events.emit_to_all(kSignedOut, std::nullopt);
  return {};
}

}  // namespace vorn
