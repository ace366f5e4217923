/*
 * Mints a live session through the backend. fetch_realtime_ephemeral_token sends one authenticated
 * POST whose body comes from mint_request_body, then passes the status and body to
 * read_mint_reply. That reader turns the reply into a client secret and an optional reservation
 * id. Error texts include an excerpt of the body for a failed status, but nothing of the body when
 * it is not valid JSON.
 */
#include "realtime/session_mint.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "account/http/api_base_url.h"
#include "account/http/request_headers.h"
#include "core/json.h"
#include "core/log.h"
#include "core/utf8.h"
#include "net/http_client.h"
#include "realtime/client_messages.h"

namespace vorn {

namespace {
constexpr std::size_t kBodyExcerptChars = 2000;

// The body is decoded lossily and cut to its first 2000 characters, so binary or huge error pages
// stay short in the message.
std::string excerpt(std::string_view body) {
  std::string text = utf8::lossy(body);
  return std::string(utf8::prefix_chars(text, kBodyExcerptChars));
}
}  // namespace

std::string mint_request_body(const std::string& instructions) {
  nlohmann::json body{
      {"model", kRealtimeModel}, {"voice", "alloy"}, {"input_audio_format", "pcm16"}, {"output_audio_format", "pcm16"}};
  // An empty text leaves the key out rather than sending an empty instruction.
  if (!instructions.empty()) body["instructions"] = instructions;
  return body.dump();
}

Result<MintedSession> read_mint_reply(long status, std::string_view body) {
  // Any status that is_success rejects fails here, before any parsing.
  if (!http::is_success(status))
    return fail(fmt::format("Realtime session request failed: {} {}", http::status_text(status), excerpt(body)));
  Json reply;
  try {
    reply = Json::parse(body);
  } catch (const Json::parse_error& e) {
    // A reply cut short may hold the client secret: neither the body nor the parser's excerpt of it
    // (its "last read" token) goes into the text, only where the parse stopped.
    return fail(
        fmt::format("Realtime session response was not valid JSON: parse error at byte {} of {}", e.byte, body.size()));
  }
  // The first pointer that exists decides, even when its value is not a string.
  const Json* secret = nullptr;
  // Nested locations come before top-level ones; for example, {"client_secret":{"value":5}} stops
  // at "/client_secret/value" and fails, because 5 is not a string.
  for (const char* path :
       {"/session/client_secret/value", "/session/client_secret", "/client_secret/value", "/client_secret"}) {
    Json::json_pointer pointer(path);
    if (reply.contains(pointer)) {
      secret = &reply.at(pointer);
      break;
    }
  }
  if (!secret || !secret->is_string()) return fail("Invalid realtime session payload: missing client secret");
  MintedSession minted{secret->get<std::string>(), std::nullopt};
  // The reservation id is read only at the top level; if it is absent or not a string the mint
  // still succeeds, just without one.
  if (reply.is_object()) {
    auto it = reply.find("reservationId");
    if (it != reply.end() && it->is_string()) minted.reservation_id = it->get<std::string>();
  }
  // Only the reservation id is logged, never the secret.
  log::target("app_lib::realtime")
      ->info("[realtime][usage] Session mint — reservationId reçu: {}", minted.reservation_id.value_or("(aucun)"));
  return minted;
}

Result<MintedSession> fetch_realtime_ephemeral_token(const std::string& token, const std::string& instructions) {
  http::Request request{.method = http::Method::post,
                        .url = api_base_url() + "/api/ai/openai/realtime-session",
                        .headers = {http::bearer(token), http::json_content_type(), http::app_client()},
                        .body = mint_request_body(instructions)};
  // A transport failure passes through unchanged; only a reply that was received reaches
  // read_mint_reply.
  auto response = VORN_TRY(http::send(request));
  return read_mint_reply(response.status, response.body);
}

}  // namespace vorn
