#pragma once
// The session token's two places: AuthTokenCache in memory and the keychain item across launches.
// Every function here that may ask the keychain blocks on it: call it on the blocking pool.
#include <string>
#include <string_view>

#include "account/auth_state.h"
#include "core/command_reply.h"
#include "core/json.h"
#include "core/result.h"

namespace vorn {

class Runtime;

// {"isAuthenticated": bool, "token": text or null}: VORN_DEV_AUTH_TOKEN (when not empty), then the
// cache, then the keychain; while the secret store is out of reach, "keychainError" holds its error
// text too and the store is not asked again (see KeychainReach). Never fails; a keychain read failure
// is logged.
Json get_auth_state(AccountState& account);
// Answers get_auth_state at once when the keychain need not be asked; otherwise from the blocking
// pool, through the one lookup under way.
void answer_auth_state(Runtime& runtime, AccountState& account, CommandReply reply);
// Writes the keychain item; its outcome tells whether the store is in reach.
[[nodiscard]] Status write_keychain_token(AccountState& account, const std::string& token);
// Writes the keychain item and, whatever its outcome, puts the token in the cache.
[[nodiscard]] Status save_token(AccountState& account, const std::string& token);
// Deletes the keychain item, then empties the cache; on failure the cache keeps its token.
[[nodiscard]] Status delete_keychain_token(AccountState& account);

}  // namespace vorn
