#include "platform/link_parts.h"

#include <algorithm>
#include <cctype>

namespace vorn {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::string without_mail_fields(std::string_view url) {
  if (!lower(url.substr(0, 7)).starts_with("mailto:")) return std::string(url);
  return std::string(url.substr(0, url.find_first_of("?#")));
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
