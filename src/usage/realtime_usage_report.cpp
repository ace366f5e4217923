/*
 * Posts a realtime token-usage report for a reservation to the account API and turns a non-success
 * response into a failure. The body is read only on failure and capped at 2000 bytes. It is then
 * decoded lossily and cut to 500 characters for the message.
 */
#include "usage/realtime_usage_report.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "account/http/api_base_url.h"
#include "account/http/request_headers.h"
#include "core/utf8.h"
#include "net/http_client.h"

namespace vorn {
namespace {

constexpr std::size_t kMaxErrorBytes = 500 * 4;

}  // namespace

Status report_realtime_usage(std::string_view token, std::string_view reservation_id, std::uint64_t total_tokens) {
  nlohmann::json body = {
      {"reservationId", reservation_id}, {"model", "gpt-realtime-mini"}, {"totalTokens", total_tokens}};
  http::Request request;
  request.method = http::Method::post;
  request.url = api_base_url() + "/api/ai/openai/realtime-session/usage";
  request.headers = {http::bearer(token), http::json_content_type(), http::app_client()};
  request.body = body.dump();
  // Only an error body is read, and only as far as its first 500 characters can reach (4 bytes each).
  std::string error_body;
  auto collect = [&](const http::ResponseHead& head, std::string_view chunk) {
    // A success status stops the stream at once, since the body is not needed.
    if (http::is_success(head.status)) return false;
    // The substr keeps the buffer at kMaxErrorBytes, and reading stops once it is full.
    error_body.append(chunk.substr(0, kMaxErrorBytes - error_body.size()));
    return error_body.size() < kMaxErrorBytes;
  };
  auto head = VORN_TRY(http::send_streamed(request, collect));
  if (http::is_success(head.status)) return {};
  return fail(fmt::format("Realtime usage report failed: {} {}", http::status_text(head.status),
                          utf8::prefix_chars(utf8::lossy(error_body), 500)));
}

}  // namespace vorn
