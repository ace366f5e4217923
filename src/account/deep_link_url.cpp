/*
 * Parses sign-in links with libcurl's URL API into scheme, host and raw query, then splits the
 * query into form-decoded pairs and picks credential values by alias. describe_for_log reuses the
 * same parsing but keeps only keys from a fixed list, so values never reach the log.
 */
#include "account/deep_link_url.h"

#include <curl/curl.h>
#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <memory>

#include "core/owned.h"
#include "core/percent_decode.h"
#include "core/utf8.h"

namespace vorn {
namespace {

std::string part(CURLU* url, CURLUPart which) {
  char* raw = nullptr;
  // A part libcurl cannot give, such as a missing query, becomes an empty string; the buffer it
  // returns is freed with curl_free through Owned.
  if (curl_url_get(url, which, &raw, 0) != CURLUE_OK) return {};
  Owned<char, curl_free> text(raw);
  return text ? std::string(text.get()) : std::string();
}

// A literal "+" is a space; an escaped one ("%2B") stays a plus, so spaces go in before decoding.
std::string form_decode(std::string_view text) {
  std::string spaced(text);
  std::ranges::replace(spaced, '+', ' ');
  return utf8::lossy(percent_decode(spaced));
}

constexpr std::string_view kKnownKeys[] = {"token", "access_token", "session_token", "authToken",
                                           "code",  "auth_code",    "source"};

}  // namespace

std::optional<DeepLinkUrl> parse_deep_link(std::string_view text) {
  Owned<CURLU, curl_url_cleanup> url(curl_url());
  if (!url) return std::nullopt;
  std::string owned(text);
  // Rejected because c_str would cut the text at the first NUL and parse a shorter URL than the
  // one received.
  if (owned.find('\0') != std::string::npos) return std::nullopt;
  // NON_SUPPORT_SCHEME lets the custom scheme through, and ALLOW_SPACE accepts unescaped spaces.
  if (curl_url_set(url.get(), CURLUPART_URL, owned.c_str(), CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE) != CURLUE_OK)
    return std::nullopt;
  return DeepLinkUrl{part(url.get(), CURLUPART_SCHEME), part(url.get(), CURLUPART_HOST),
                     part(url.get(), CURLUPART_QUERY)};
}

std::vector<std::pair<std::string, std::string>> parse_query(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> pairs;
  while (!query.empty()) {
    auto end = query.find('&');
    auto piece = query.substr(0, end);
    // After the last piece, query becomes empty and the loop stops. For example, "a=1&&b" yields
    // ("a","1") and ("b",""), and the empty middle piece is skipped.
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (piece.empty()) continue;
    auto equals = piece.find('=');
    auto key = piece.substr(0, equals);
    auto value = equals == std::string_view::npos ? std::string_view() : piece.substr(equals + 1);
    pairs.emplace_back(form_decode(key), form_decode(value));
  }
  return pairs;
}

std::optional<std::string> find_query_value(const std::vector<std::pair<std::string, std::string>>& pairs,
                                            std::initializer_list<std::string_view> aliases) {
  // Pairs form the outer loop, so URL order beats alias order: with "access_token=a&token=b", the
  // aliases {token, access_token} give "a".
  for (const auto& [key, value] : pairs)
    if (!value.empty() && std::ranges::find(aliases, key) != aliases.end()) return value;
  return std::nullopt;
}

std::string describe_for_log(std::string_view text) {
  auto url = parse_deep_link(text);
  if (!url) return fmt::format("<{} octets illisibles>", text.size());
  std::vector<std::string_view> known;
  std::size_t others = 0;
  auto pairs = parse_query(url->query);
  for (const auto& pair : pairs) {
    // Keys are compared after decoding, and a known key that repeats is listed once per
    // occurrence.
    auto it = std::ranges::find(kKnownKeys, pair.first);
    if (it != std::end(kKnownKeys)) {
      known.push_back(*it);
    } else {
      ++others;
    }
  }
  auto host = utf8::lossy(url->host);
  std::string line = fmt::format("{}://{} clés [{}]", url->scheme, host, fmt::join(known, ", "));
  if (others > 0) line += fmt::format(" et {} autre(s)", others);
  return line;
}

}  // namespace vorn
