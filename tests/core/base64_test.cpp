/*
 * Checks base64_of with padding on a one-byte input, with the '+' and '/' characters, and with
 * empty input.
 */
#include "core/base64.h"

#include <gtest/gtest.h>

#include <vector>

namespace vorn {
namespace {

TEST(Base64, OfOddLengths) {
  EXPECT_EQ(base64_of(std::vector<std::uint8_t>{0xff}), "/w==");
  EXPECT_EQ(base64_of(std::vector<std::uint8_t>{0xfb, 0xff, 0xbf}), "+/+/");
  EXPECT_EQ(base64_of({}), "");
}

}  // namespace
}  // namespace vorn
