/*
 * Cuts addresses down with plain string_view scans: a mail link keeps only its plain query fields,
 * and log text gets only the scheme and the lowercased host.
 */
#include "platform/link_parts.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "core/percent_decode.h"

namespace vorn {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

constexpr std::array<std::string_view, 5> kPlainMailFields{"to", "cc", "bcc", "subject", "body"};

bool is_plain_mail_field(std::string_view field) {
  // The name is percent-decoded and lowercased before matching, so "%53ubject=x" and "SUBJECT=x"
  // are both kept.
  auto key = lower(percent_decode(field.substr(0, field.find('='))));
  return std::ranges::find(kPlainMailFields, key) != kPlainMailFields.end();
}

}  // namespace

std::string with_plain_mail_fields(std::string_view url) {
  if (!lower(url.substr(0, 7)).starts_with("mailto:")) return std::string(url);
  // Example: "mailto:a@b?attach=f&Subject=hi#x" loses the fragment, drops attach and becomes
  // "mailto:a@b?Subject=hi"; kept fields keep their written case.
  url = url.substr(0, url.find('#'));
  auto question = url.find('?');
  std::string kept(url.substr(0, question));
  if (question == std::string_view::npos) return kept;
  char separator = '?';
  for (auto query = url.substr(question + 1); !query.empty();) {
    auto field = query.substr(0, query.find('&'));
    // The min covers the last field, which has no '&' after it; empty fields from "&&" are
    // skipped.
    query.remove_prefix(std::min(query.size(), field.size() + 1));
    if (field.empty() || !is_plain_mail_field(field)) continue;
    kept += separator;
    kept += field;
    separator = '&';
  }
  return kept;
}

std::string scheme_and_host(std::string_view url) {
  auto colon = url.find(':');
  bool plain_scheme =
      colon != std::string_view::npos && colon > 0 && std::ranges::all_of(url.substr(0, colon), [](unsigned char c) {
        return std::isalnum(c) || c == '+' || c == '-' || c == '.';
      });
  if (!plain_scheme) return "(not an address)";
  std::string scheme = lower(url.substr(0, colon));
  auto rest = url.substr(colon + 1);
  if (!rest.starts_with("//")) return scheme + ":";
  auto authority = rest.substr(2, rest.find_first_of("/?#", 2) - 2);
  if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  return scheme + "://" + lower(authority);
}

}  // namespace vorn
