/*
 * Runs the window half, then the session half. VORN_TRY_VOID stops at the first failing step, so a
 * failed keychain delete leaves the live session running and sends no signed-out event.
 */
#include "account/sign_out.h"

#include "account/sign_out_windows.h"
#include "account/token_store.h"
#include "core/app.h"

namespace vorn {

Status sign_out(App& app, const SignOutScope& scope) {
  VORN_TRY_VOID(sign_out_windows(app, scope));
  return forget_session(app, scope);
}

Status sign_out_windows(App& app, const SignOutScope& scope) {
  VORN_TRY_VOID(close_signed_out_windows(scope.windows, app.events));
  VORN_TRY_VOID(scope.effects.forget_overlay_memory());
  VORN_TRY_VOID(scope.effects.relayout_dock());
  // Reached only when every window step succeeded; an earlier failure leaves the pending sign-in
  // in place.
  scope.account.pending_sign_in.cancel();
  return {};
}

Status forget_session(App& app, const SignOutScope& scope) {
  VORN_TRY_VOID(delete_keychain_token(scope.account));
  // The session's credentials are gone: it must not go on answering on them.
  scope.effects.end_live_session();
  app.events.emit_to_all(kSignedOut, std::nullopt);
  return {};
}

}  // namespace vorn
