/*
 * Finds launch arguments that are links of the app's scheme carrying a token or code in their
 * query. Such arguments are dropped from what a restart passes on, or blanked in argv.
 */
#include "platform/sign_in_links.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/percent_decode.h"
#include "platform/deep_link_hub.h"

namespace vorn {
namespace {

// Matches the key alone, decoded and lowercased, by substring, so "authToken", "auth_code" and any
// key containing "code" all count.
bool names_a_secret(std::string_view field) {
  std::string key = percent_decode(field.substr(0, field.find('=')));
  std::ranges::transform(key, key.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return key.find("token") != std::string::npos || key.find("code") != std::string::npos;
}

}  // namespace

bool is_sign_in_secret_link(std::string_view arg, std::string_view scheme) {
  // An argument deep_link_urls does not take as a link of `scheme` is never a secret link.
  if (deep_link_urls({std::string(arg)}, scheme).empty()) return false;
  auto question = arg.find('?');
  if (question == std::string_view::npos) return false;
  auto query = arg.substr(question + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    auto field = query.substr(0, query.find('&'));
    if (names_a_secret(field)) return true;
    // Skips the field and its '&'; min stops the last field, which has no '&', from overrunning.
    query.remove_prefix(std::min(query.size(), field.size() + 1));
  }
  return false;
}

std::vector<std::string> without_sign_in_secret_links(std::vector<std::string> args, std::string_view scheme) {
  std::erase_if(args, [scheme](const std::string& arg) { return is_sign_in_secret_link(arg, scheme); });
  return args;
}

void erase_sign_in_secret_links(int argc, char** argv, std::string_view scheme) {
  for (int i = 1; i < argc; ++i)
    if (is_sign_in_secret_link(argv[i], scheme)) std::memset(argv[i], 0, std::strlen(argv[i]));
}

}  // namespace vorn
