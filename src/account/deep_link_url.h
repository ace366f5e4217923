#pragma once
// Reading "vorn://auth?..." sign-in links.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn {

struct DeepLinkUrl {
  std::string scheme;  // lower case
  std::string host;    // as written
  std::string query;   // raw, without "?" and fragment; empty when there is none
};

// nullopt when the text is not a URL.
std::optional<DeepLinkUrl> parse_deep_link(std::string_view text);

// The query's pairs in URL order, decoded as application/x-www-form-urlencoded ("+" is a space,
// %-escapes decoded, invalid UTF-8 replaced by U+FFFD); empty pieces are skipped.
std::vector<std::pair<std::string, std::string>> parse_query(std::string_view query);

// The value of the first pair, in URL order, whose key is one of the aliases and whose value is not
// empty: an empty token or code counts as absent.
std::optional<std::string> find_query_value(const std::vector<std::pair<std::string, std::string>>& pairs,
                                            std::initializer_list<std::string_view> aliases);

// What a log line may show of a link: scheme, host and the query keys the app knows (others are
// only counted). Values never appear, since they carry tokens and codes.
std::string describe_for_log(std::string_view text);

}  // namespace vorn
