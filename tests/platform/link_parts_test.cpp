#include "platform/link_parts.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(LinkParts, AMailLinkKeepsItsAddressesAndPlainFieldsOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"mailto:a@example.com", "mailto:a@example.com"},
      {"mailto:a@example.com?attach=/home/u/.ssh/id_rsa", "mailto:a@example.com"},
      {"mailto:?subject=Note%3A%20Plan&attach=%2Fhome%2Fu%2F.ssh%2Fid_rsa&body=Title%3A%20Plan%0ADate",
       "mailto:?subject=Note%3A%20Plan&body=Title%3A%20Plan%0ADate"},
      {"MAILTO:a@example.com,b@example.com?Subject=x&BODY=y&Attachment=z",
       "MAILTO:a@example.com,b@example.com?Subject=x&BODY=y"},
      {"mailto:a@example.com?To=b@example.com&cc=c@example.com&bcc=d@example.com&x-attach=e",
       "mailto:a@example.com?To=b@example.com&cc=c@example.com&bcc=d@example.com"},
      {"mailto:a@example.com?%61ttach=x&%73ubject=y", "mailto:a@example.com?%73ubject=y"},
      {"mailto:a@example.com?&&subject&body=&", "mailto:a@example.com?subject&body="},
      {"mailto:a@example.com?subject=x#attach=y", "mailto:a@example.com?subject=x"},
      {"mailto:?attach=x", "mailto:"},
      {"https://example.com/a?attach=c", "https://example.com/a?attach=c"},
  };
  for (const auto& [url, opened] : cases) EXPECT_EQ(with_plain_mail_fields(url), opened) << url;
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
