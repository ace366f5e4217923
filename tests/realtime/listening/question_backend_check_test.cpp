/*
 * Exercises check_question_with_backend against a local backend. One test pins the exact POST
 * request; a parameterized suite maps each kind of reply, including slow, failed and non-JSON
 * ones, to a candidate or nothing; a last test covers a refused connection.
 */
#include "realtime/listening/question_backend_check.h"

#include <gtest/gtest.h>

#include "realtime/listening/question_detection_request.h"
#include "servers/test_backend.h"

namespace vorn {
namespace {

using test::Reply;
using test::TestBackend;
using namespace std::chrono_literals;

const std::string kWindow = "so we shipped it last spring and then what would you change about the rollout";

// Builds the check with this URL, token tok-7, the current question "Why Go?" and the fixed
// transcript window.
QuestionCheck check_against(const std::string& url) {
  return {url, "tok-7", "Why Go?", kWindow};
}

// The decision object is serialized and nested as a string inside "content", the double encoding
// that read_question_decision expects.
std::string decision(std::string_view kind, std::string_view question) {
  return Json{{"content", Json{{"decision", kind}, {"inferredQuestion", question}, {"reason", "r"}}.dump()}}.dump();
}

TEST(QuestionBackendCheck, SendsOnlyBearerAndContentTypeAndReadsANewQuestion) {
  TestBackend backend;
  backend.enqueue(Reply::json(decision("new_question", "What would you change about the rollout?")));
  auto candidate = check_question_with_backend(check_against(backend.url()));
  ASSERT_TRUE(candidate);
  EXPECT_EQ(candidate->text, "What would you change about the rollout?");
  EXPECT_FALSE(candidate->follow_up);

  ASSERT_EQ(backend.requests().size(), 1u);
  auto got = backend.requests()[0];
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.target, "/api/ai/openai/question-detection");
  EXPECT_EQ(got.header("Authorization"), "Bearer tok-7");
  EXPECT_EQ(got.header("Content-Type"), "application/json");
  // Only the bearer and content-type headers are expected; an X-App-Client header must not be
  // sent.
  EXPECT_FALSE(got.header("X-App-Client"));
  // The body must match question_detection_body byte for byte, key order included.
  EXPECT_EQ(got.body, question_detection_body(std::string("Why Go?"), kWindow).dump());
}

// One reply and its expected result; `follow_up` is checked only when a candidate comes back.
struct OutcomeCase {
  std::string name;
  Reply reply;
  bool promoted;
  bool follow_up = false;
};

class QuestionBackendOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(QuestionBackendOutcome, PromotesOnlyATimelySuccess) {
  TestBackend backend;
  backend.enqueue(GetParam().reply);
  auto candidate = check_question_with_backend(check_against(backend.url()));
  EXPECT_EQ(candidate.has_value(), GetParam().promoted);
  if (candidate) {
    EXPECT_EQ(candidate->follow_up, GetParam().follow_up);
  }
}

// Delays the reply head by 2500 ms; the SlowerThanTheLimit case expects nothing, so the check
// gives up before 2.5 seconds.
Reply slow(std::string body) {
  Reply reply = Reply::json(std::move(body));
  reply.head_delay = 2500ms;
  return reply;
}

// A clarification is promoted as a follow-up. An ignore, a 500, a 401 or an HTML body give
// nothing, even when the body holds a new_question.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestionBackendOutcome,
    testing::Values(OutcomeCase{"Clarification", Reply::json(decision("clarification", "And why?")), true, true},
                    OutcomeCase{"Ignore", Reply::json(decision("ignore", "Why?")), false},
                    OutcomeCase{"SlowerThanTheLimit", slow(decision("new_question", "Why?")), false},
                    OutcomeCase{"ServerError", Reply::json(decision("new_question", "Why?"), 500), false},
                    OutcomeCase{"Unauthorized", Reply::json(decision("new_question", "Why?"), 401), false},
                    OutcomeCase{"BodyNotJson", Reply::json("<html>oops</html>"), false}),
    [](const auto& info) { return info.param.name; });

TEST(QuestionBackendCheck, UnreachableBackendGivesNothing) {
  // A refused connection yields an empty result, not an exception.
  EXPECT_FALSE(check_question_with_backend(check_against(TestBackend::refused_url())));
}

}  // namespace
}  // namespace vorn
