#pragma once
#include "core/app.h"

namespace vorn {

class Dispatcher;

// Binds get_auth_state, save_token, clear_token, sign_in, sign_out, validate_token and refresh_token.
void register_account_commands(Dispatcher& dispatcher);

// Start-up: registers the token cache and the pending sign-in, the Linux keychain and URL opener
// unless others were registered first, and subscribes the deep-link handler when a deep-link
// service is registered.
void setup_account(App& app);

}  // namespace vorn
