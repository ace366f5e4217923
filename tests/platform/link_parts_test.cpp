#include "platform/link_parts.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(LinkParts, AMailLinkKeepsItsAddressesOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"mailto:a@example.com", "mailto:a@example.com"},
      {"mailto:a@example.com?attach=/home/u/.ssh/id_rsa", "mailto:a@example.com"},
      {"MAILTO:a@example.com,b@example.com?subject=x&body=y", "MAILTO:a@example.com,b@example.com"},
      {"mailto:a@example.com#x", "mailto:a@example.com"},
      {"mailto:?to=a@example.com&attach=x", "mailto:"},
      {"https://example.com/a?b=c", "https://example.com/a?b=c"},
  };
  for (const auto& [url, opened] : cases) EXPECT_EQ(without_mail_fields(url), opened) << url;
}

TEST(LinkParts, ALogLineShowsOnlySchemeAndHost) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://user:secret@Example.com:8443/path/token?code=1#x", "https://example.com:8443"},
      {"http://127.0.0.1/a", "http://127.0.0.1"},
      {"data:text/html;base64,PHNjcmlwdD4=", "data:"},
      {"mailto:someone@example.com", "mailto:"},
      {"file:///home/u/private.txt", "file://"},
      {"javascript:alert(1)", "javascript:"},
      {"not a url", "(not an address)"},
      {"", "(not an address)"},
  };
  for (const auto& [url, shown] : cases) EXPECT_EQ(scheme_and_host(url), shown) << url;
}

}  // namespace
}  // namespace vorn
