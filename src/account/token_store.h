#pragma once
// The session token's two places: AuthTokenCache in memory and the keychain item across launches.
#include <string>
#include <string_view>

#include "account/auth_state.h"
#include "core/json.h"
#include "core/result.h"

namespace vorn {

// {"isAuthenticated": bool, "token": text or null}: VORN_DEV_AUTH_TOKEN (when not empty), then the
// cache, then the keychain. Never fails; a keychain read failure is logged.
Json get_auth_state(AccountState& account);
// Writes the keychain item and, whatever its outcome, puts the token in the cache.
[[nodiscard]] Status save_token(AccountState& account, const std::string& token);
// Deletes the keychain item, then empties the cache; on failure the cache keeps its token.
[[nodiscard]] Status delete_keychain_token(AccountState& account);

}  // namespace vorn
