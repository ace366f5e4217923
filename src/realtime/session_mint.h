#pragma once
// The backend mints each live session: a short-lived client secret for the WebSocket and, optionally,
// the reservation id under which the session's usage is reported.
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vorn {

struct MintedSession {
  std::string client_secret;
  std::optional<std::string> reservation_id;
};

// The mint's request body, keys in ascending order; `instructions` left out when empty.
std::string mint_request_body(const std::string& instructions);

// Reads a reply of the mint endpoint; `status` and `body` as received.
Result<MintedSession> read_mint_reply(long status, std::string_view body);

// POST "/api/ai/openai/realtime-session" on the backend with the user's token as bearer.
Result<MintedSession> fetch_realtime_ephemeral_token(const std::string& token, const std::string& instructions);

}  // namespace vorn
