/*
 * Checks, one case per rule, how format_chat_api_error turns an HTTP status, headers and body into
 * one message.
 */
#include "account/ai/chat_api_error.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(ChatApiError, PrefersTheBodyCodeThenTheHeaderCodeThenTheStatusAndBody) {
  // The expected text keeps 500 characters, the 499 letters and the é, so the limit counts
  // characters rather than bytes.
  const std::string long_text = fmt::format("{}é{}", std::string(499, 'a'), std::string(100, 'b'));  // 600 characters
  struct Case {
    long status;
    std::vector<http::Header> headers;
    std::string body;
    std::string expected;
  };
  // A body code wins over the header code, and the header name matches in any case. A message that
  // is not a string is dropped. A message with no code, a header code with a control or non-ASCII
  // byte, and a body that is not an object all give the generic status-and-body text.
  const std::vector<Case> cases = {
      {429, {}, R"({"code": "RATE", "message": "slow down"})", "RATE: slow down (429 Too Many Requests)"},
      {403, {}, R"({"code": "QUOTA"})", "QUOTA (403 Forbidden)"},
      {403, {}, R"({"code": "QUOTA", "message": 5})", "QUOTA (403 Forbidden)"},
      {500,
       {},
       R"({"message": "only a message"})",
       "Chat API error: 500 Internal Server Error \u2014 {\"message\": \"only a message\"}"},
      {500, {}, long_text, "Chat API error: 500 Internal Server Error \u2014 " + std::string(499, 'a') + "é"},
      {401, {{"X-Error-Code", "TOKEN_EXPIRED"}}, "nope", "TOKEN_EXPIRED (401 Unauthorized)"},
      {401, {{"x-error-code", "HDR"}}, R"({"code": "BODY", "message": "m"})", "BODY: m (401 Unauthorized)"},
      {401, {{"x-error-code", "HDR"}}, R"({"message": "m"})", "HDR: m (401 Unauthorized)"},
      {401, {{"x-error-code", ""}}, "", " (401 Unauthorized)"},
      {401, {{"x-error-code", "BAD\x01"}}, "", "Chat API error: 401 Unauthorized \u2014 "},
      {401, {{"x-error-code", "caf\xC3\xA9"}}, "x", "Chat API error: 401 Unauthorized \u2014 x"},
      {599, {}, R"(["code"])", "Chat API error: 599 <unknown status code> \u2014 [\"code\"]"},
  };
  for (const auto& c : cases) {
    http::ResponseHead head{c.status, c.headers};
    EXPECT_EQ(format_chat_api_error(head, c.body), c.expected) << c.body;
  }
}

}  // namespace
}  // namespace vorn
