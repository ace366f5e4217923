/*
 * Builds the failure text of a refused chat request. The body is decoded lossily to UTF-8 and
 * parsed as JSON, and its string "code" and "message" are taken when it is an object. The
 * x-error-code header is consulted only when the body gives no code.
 */
#include "account/ai/chat_api_error.h"

#include <fmt/format.h>

#include <algorithm>
#include <optional>

#include "core/utf8.h"

namespace vorn {
namespace {

std::optional<std::string> header_code(const http::ResponseHead& head) {
  auto value = head.header("x-error-code");
  if (!value) return std::nullopt;
  // Any byte outside tab and 0x20..0x7E discards the header code entirely.
  bool printable = std::ranges::all_of(*value, [](unsigned char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
  if (!printable) return std::nullopt;
  return std::string(*value);
}

std::optional<std::string> string_member(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::string format_chat_api_error(const http::ResponseHead& head, std::string_view body) {
  std::string text = utf8::lossy(body);
  std::optional<std::string> code, message;
  auto parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_object()) {
    code = string_member(parsed, "code");
    message = string_member(parsed, "message");
  }
  // A header code still pairs with the body's message: {"message":"Slow down"} with header code
  // RATE_LIMITED gives "RATE_LIMITED: Slow down (status)".
  if (!code) code = header_code(head);
  auto status = http::status_text(head.status);
  if (!code) return fmt::format("Chat API error: {} \u2014 {}", status, utf8::prefix_chars(text, 500));
  if (!message) return fmt::format("{} ({})", *code, status);
  return fmt::format("{}: {} ({})", *code, *message, status);
}

}  // namespace vorn
