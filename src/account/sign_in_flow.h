#pragma once
// Browser sign-in: `sign_in` opens the sign-in page; the site answers with a "vorn://auth" link
// carrying a token or a one-time code, which `handle_deep_link` turns into the session token.
#include <string>
#include <vector>

#include "account/auth_state.h"
#include "core/native_events.h"
#include "core/result.h"
#include "platform/opener.h"

namespace vorn {

struct App;

inline constexpr const char* kCallbackSuccess = native_event::auth_callback_success.name.data();
inline constexpr const char* kCallbackError = native_event::auth_callback_error.name.data();

// <base>/signin?redirect=electron: the page shows it too, for a browser that did not come up.
std::string sign_in_address();
// Opens the sign-in address in the default browser and opens the window in which a
// sign-in link is accepted; a secret store remembered out of reach is asked again from now on.
[[nodiscard]] Status sign_in(AccountState& account, UrlOpener& opener);
// Main thread. Acts on sign-in links only while a sign-in of this process is pending, once.
void handle_deep_link(App& app, AccountState& account, const std::vector<std::string>& urls);
// Keeps a token received by sign-in: the cache, then "auth:callback-success"; the keychain is written
// on the blocking pool meanwhile.
void store_session_token(App& app, AccountState& account, const std::string& token);

}  // namespace vorn
