/*
 * Checks that api_base_url returns VORN_API_URL_DEV byte for byte, including empty or padded
 * values, and falls back to kApiOrigin when the variable is unset or its bytes are not valid
 * UTF-8.
 */
#include "account/http/api_base_url.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "config/build_settings.h"

namespace vorn {
namespace {

TEST(ApiBaseUrl, TakesTheDevValueExactlyWhenItIsUtf8) {
  struct Case {
    const char* value;  // nullptr: unset
    std::string expected;
  };
  const std::string origin(kApiOrigin);
  for (const auto& c : {Case{nullptr, origin}, Case{"http://127.0.0.1:9/", "http://127.0.0.1:9/"}, Case{"", ""},
                        Case{" http://x ", " http://x "}, Case{"http://\xff\xfe", origin}}) {
    if (c.value) {
      setenv("VORN_API_URL_DEV", c.value, 1);
    } else {
      unsetenv("VORN_API_URL_DEV");
    }
    EXPECT_EQ(api_base_url(), c.expected) << (c.value ? c.value : "(unset)");
  }
  unsetenv("VORN_API_URL_DEV");
  EXPECT_EQ(origin.rfind("https://", 0), 0u);
}

}  // namespace
}  // namespace vorn
