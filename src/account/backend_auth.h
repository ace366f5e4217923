#pragma once
// The backend's sign-in endpoints: the one-time code exchange, session validation and token refresh.
// Each call is one request of its own (blocking; run it off the main thread).
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"

namespace vorn {

// POST /api/auth/electron/exchange: the session token for a one-time code.
[[nodiscard]] Result<std::string> exchange_auth_code(const std::string& code, const std::optional<std::string>& source);
// GET /api/auth/get-session: the signed-in user of the token.
[[nodiscard]] Result<Json> validate_token(const std::string& token);
// POST /api/auth/electron/refresh: a new token for the old one.
[[nodiscard]] Result<std::string> refresh_token(const std::string& token);

}  // namespace vorn
