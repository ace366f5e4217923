#pragma once
#include "account/auth_state.h"
#include "account/sign_out.h"
#include "core/app.h"
#include "platform/deep_links.h"
#include "platform/opener.h"

namespace vorn {

class Dispatcher;

// What the account commands work on.
struct AccountCommandScope {
  AccountState& account;
  UrlOpener& opener;
  SignOutScope sign_out;
};

// Binds get_auth_state, save_token, clear_token, sign_in, sign_out, validate_token and refresh_token.
void register_account_commands(Dispatcher& dispatcher, AccountCommandScope scope);

// Start-up: has the deep-link service hand its links (those of the launch, held until now, and every
// later one) to the sign-in flow.
void setup_account(App& app, AccountState& account, DeepLinkService& links);

}  // namespace vorn
