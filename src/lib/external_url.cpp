/*
 * Decides whether a text from a page may go to the opener, and otherwise returns a message that
 * quotes the text as JSON. Spaces and control bytes are refused, the scheme is compared in lower
 * case, http and https need a host, and mailto needs anything after its colon.
 */
#include "lib/external_url.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "core/json.h"

namespace vorn {

namespace {

bool is_control_or_space(char c) {
  auto u = static_cast<unsigned char>(c);
  // The cast makes bytes above 0x7f, as in UTF-8, count as ordinary characters, while bytes up to
  // 0x20 and 0x7f are refused.
  return u <= 0x20 || u == 0x7f;
}

bool is_digits(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The authority of an http(s) URL after its "//": [userinfo@]host[:port], with a non-empty host.
bool has_host(std::string_view rest) {
  if (!rest.starts_with("//")) return false;
  rest.remove_prefix(2);
  // Example: for "//user@[::1]:8080/x" the authority is "user@[::1]:8080"; after the last '@' that
  // leaves "[::1]:8080", giving host "[::1]" and port "8080".
  auto authority = rest.substr(0, rest.find_first_of("/?#"));
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  std::string_view host, port;
  if (authority.starts_with('[')) {
    auto close = authority.find(']');
    // close == 1 is "[]", an empty bracketed host.
    if (close == std::string_view::npos || close == 1) return false;
    host = authority.substr(0, close + 1);
    auto after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return false;
    port = after.empty() ? after : after.substr(1);
  } else {
    // Without brackets the first colon splits host from port, so "h:1:2" gives port "1:2", which
    // fails the digit check.
    auto colon = authority.find(':');
    host = authority.substr(0, colon);
    port = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon + 1);
  }
  return !host.empty() && is_digits(port);
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

Status check_external_url(std::string_view url) {
  if (url.empty()) return fail("Refused to open an empty URL: only absolute http, https and mailto URLs can be opened");
  auto refuse = [&] {
    // The replace handler substitutes invalid UTF-8 bytes instead of throwing, so every refused
    // text still yields a message.
    return fail(fmt::format("Refused to open {}: only absolute http, https and mailto URLs can be opened",
                            Json(std::string(url)).dump(-1, ' ', false, Json::error_handler_t::replace)));
  };
  if (std::ranges::any_of(url, is_control_or_space)) return refuse();
  auto colon = url.find(':');
  if (colon == std::string_view::npos) return refuse();
  auto scheme = lower(url.substr(0, colon));
  auto rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") return has_host(rest) ? Status{} : refuse();
  if (scheme == "mailto") return rest.empty() ? refuse() : Status{};
  return refuse();
}

}  // namespace vorn
