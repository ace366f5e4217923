#pragma once
// The client messages of the realtime protocol, as the JSON texts put on the outgoing queue. Keys are
// written in ascending byte order at every level, without whitespace.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "realtime/outgoing_queue.h"

namespace vorn {

inline constexpr std::string_view kRealtimeModel = "gpt-realtime-mini";

// `language` is left out when it is exactly "auto"; `instructions` when absent or empty.
std::string session_update_message(std::string_view language, const std::optional<std::string>& instructions);
std::string audio_append_message(std::string_view audio_base64);
// The append as a queued message, with the PCM bytes it carries (for the queue's audio backlog).
OutgoingMessage audio_append(std::string_view audio_base64);
std::string audio_clear_message();
std::string response_cancel_message();
// `max_output_tokens` is the budget, 320 when it is 0.
std::string response_create_message(std::uint32_t reply_token_budget);

}  // namespace vorn
