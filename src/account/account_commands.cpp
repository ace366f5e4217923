/*
 * Binds the account commands to the dispatcher as lambdas that hold the caller's AccountState and
 * UrlOpener by reference, so both must outlive the dispatcher; the sign-out scope is copied into
 * its command instead. Plain commands return a Result<Json> at once, while get_auth_state and
 * sign_out take a CommandReply and answer later. setup_account's subscription likewise holds the
 * app and account by reference for as long as it lives.
 */
#include "account/account_commands.h"

#include "account/backend_auth.h"
#include "account/sign_in_flow.h"
#include "account/token_store.h"
#include "core/dispatcher.h"

namespace vorn {

void register_account_commands(Dispatcher& dispatcher, AccountCommandScope scope) {
  auto& account = scope.account;
  // The reply is handed to answer_auth_state along with the app's runtime, so the answer need not
  // be ready when this lambda returns.
  dispatcher.bind_deferred("get_auth_state", [&account](App& app, const CommandCall&, CommandReply reply) {
    answer_auth_state(app.runtime, account, std::move(reply));
  });
  dispatcher.bind("save_token", [&account](App&, const CommandCall& call) -> Result<Json> {
    auto token = VORN_TRY(Args(call).get<std::string>("token"));
    return null_reply(save_token(account, token));
  });
  dispatcher.bind("clear_token", [&account](App&, const CommandCall&) -> Result<Json> {
    return null_reply(delete_keychain_token(account));
  });
  // Answers the address it opened, which the page offers to copy while it waits.
  dispatcher.bind("sign_in", [&account, &opener = scope.opener](App&, const CommandCall&) -> Result<Json> {
    VORN_TRY_VOID(sign_in(account, opener));
    return Json(sign_in_address());
  });
  // The windows change on the main thread; the keychain is left on the blocking pool.
  dispatcher.bind_deferred("sign_out",
                           [sign_out_scope = scope.sign_out](App& app, const CommandCall&, CommandReply reply) {
                             auto windows = sign_out_windows(app, sign_out_scope);
                             // When the windows cannot be had, the error is answered at once and
                             // nothing is spawned; only on success does the reply move into the
                             // blocking task, which answers once with null or forget_session's
                             // failure.
                             if (!windows) return reply(std::unexpected(windows.error()));
                             app.runtime.spawn_blocking([&app, sign_out_scope, reply = std::move(reply)] {
                               reply(run_to_reply([&] { return null_reply(forget_session(app, sign_out_scope)); }));
                             });
                           });
  dispatcher.bind("validate_token", [](App&, const CommandCall& call) -> Result<Json> {
    auto token = VORN_TRY(Args(call).get<std::string>("token"));
    return validate_token(token);
  });
  dispatcher.bind("refresh_token", [](App&, const CommandCall& call) -> Result<Json> {
    auto token = VORN_TRY(Args(call).get<std::string>("token"));
    return Json(VORN_TRY(refresh_token(token)));
  });
}

void setup_account(App& app, AccountState& account, DeepLinkService& links) {
  links.subscribe([&app, &account](const std::vector<std::string>& urls) { handle_deep_link(app, account, urls); });
}

}  // namespace vorn
