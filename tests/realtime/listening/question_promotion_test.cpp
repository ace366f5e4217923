/*
 * Applies promote_question directly to a plain struct holding just the fields it reads and writes,
 * with times counted from a fixed start. The tests cover the first promotion, the windows that
 * drop new, repeated or fragment questions, follow-up merging, rejection while paused or
 * streaming, and the 15-second window that decides whether an answer may be requested.
 */
#include "realtime/listening/question_promotion.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The fields of the live-session record that the promotion rules read and write.
struct SessionFields {
  bool is_paused = false;
  bool answer_streaming = false;
  bool answer_requested = false;
  std::optional<std::string> current_question;
  std::optional<std::string> last_promoted_question;
  std::optional<Clock::time_point> last_promotion_at;
  std::optional<Clock::time_point> answer_requested_at;
  std::uint32_t reply_token_budget = 0;
};

// Times in these tests are offsets from this point, one hour past the clock's epoch.
const Clock::time_point kStart{std::chrono::hours(1)};

// `fresh` makes a candidate that is not a follow-up, and `follow` makes one that is.
QuestionCandidate fresh(std::string text) {
  return {std::move(text), false};
}
QuestionCandidate follow(std::string text) {
  return {std::move(text), true};
}

// A session whose last promotion of `question` happened at kStart.
SessionFields promoted(std::string question) {
  // Both the current and the last promoted question are set, so repeat and fragment checks compare
  // against `question`.
  SessionFields s;
  s.current_question = question;
  s.last_promoted_question = question;
  s.last_promotion_at = kStart;
  return s;
}

TEST(PromoteQuestion, FirstQuestionIsRecordedAndAllowsAnAnswer) {
  SessionFields s;
  auto p = promote_question(s, fresh("Can you tell me about your last project?"), kStart);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->question, "Can you tell me about your last project?");
  EXPECT_DOUBLE_EQ(p->priority, 0.85);
  EXPECT_TRUE(p->answer_allowed);
  EXPECT_EQ(s.current_question, p->question);
  EXPECT_EQ(s.last_promoted_question, p->question);
  EXPECT_EQ(s.last_promotion_at, kStart);
}

// `after` is the time since kStart, the moment `previous` was promoted.
struct WindowCase {
  std::string name;
  std::string previous;
  QuestionCandidate candidate;
  milliseconds after;
  bool promoted;
};

class PromotionWindows : public testing::TestWithParam<WindowCase> {};

TEST_P(PromotionWindows, DropOrPromote) {
  const auto& c = GetParam();
  SessionFields s = promoted(c.previous);
  auto p = promote_question(s, c.candidate, kStart + c.after);
  EXPECT_EQ(p.has_value(), c.promoted);
  // A dropped candidate must leave the record exactly as it was, promotion time included.
  if (c.promoted) {
    EXPECT_EQ(s.last_promotion_at, kStart + c.after);
  } else {
    EXPECT_EQ(s.current_question, c.previous);
    EXPECT_EQ(s.last_promotion_at, kStart);
  }
}

const std::string kShort = "What is your name?";
const std::string kCompound = "Why did you leave? And what do you expect from us?";
const std::string kLong = "Could you walk me through the architecture of the last system you designed";  // 74 bytes

// A new question needs 8 s (7900 ms is dropped, 8000 ms is promoted), while a follow-up passes at
// 1 s. A repeat is blocked until 10 s regardless of case, even as a follow-up. After a compound
// question, fragments stay blocked through 12 s and pass at 12001 ms, but a 13-word question
// passes at 9 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, PromotionWindows,
    testing::Values(
        WindowCase{"NewAt7900ms", kShort, fresh("Where do you live?"), milliseconds(7900), false},
        WindowCase{"NewAt8s", kShort, fresh("Where do you live?"), milliseconds(8000), true},
        WindowCase{"FollowUpAt1s", kShort, follow("What is your full name?"), milliseconds(1000), true},
        WindowCase{"RepeatOtherCaseAt9s", kShort, fresh("WHAT is your NAME?"), milliseconds(9000), false},
        WindowCase{"RepeatFollowUpAt9s", kShort, follow("what is your name?"), milliseconds(9000), false},
        WindowCase{"RepeatAt10s", kShort, fresh("WHAT is your NAME?"), milliseconds(10000), true},
        WindowCase{"FragmentAfterCompoundAt9s", kCompound, fresh("Where do you live?"), milliseconds(9000), false},
        WindowCase{"FragmentAfterCompoundAt12s", kCompound, follow("And the salary?"), milliseconds(12000), false},
        WindowCase{"FragmentAfterCompoundAt12001ms", kCompound, fresh("Where do you live?"), milliseconds(12001), true},
        WindowCase{"FragmentAfterLongAt11s", kLong, fresh("Where do you live?"), milliseconds(11000), false},
        WindowCase{"ThirteenWordsAfterCompoundAt9s", kCompound,
                   fresh("So tell me one two three four five six seven eight nine ten?"), milliseconds(9000), true}),
    [](const auto& info) { return info.param.name; });

// The follow-up is longer, so it replaces the current question at priority 0.72. The shorter
// follow-up at 20 s keeps the longer merged text.
TEST(PromoteQuestion, FollowUpMergesIntoTheLongerQuestion) {
  SessionFields s = promoted("How did you handle the database migration?");
  auto p =
      promote_question(s, follow("How did you handle the database migration at scale?"), kStart + milliseconds(500));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->question, "How did you handle the database migration at scale?");
  EXPECT_DOUBLE_EQ(p->priority, 0.72);
  EXPECT_EQ(s.current_question, p->question);

  auto shorter = promote_question(s, follow("And at scale?"), kStart + milliseconds(20000));
  ASSERT_TRUE(shorter);
  EXPECT_EQ(shorter->question, "How did you handle the database migration at scale?");
}

TEST(PromoteQuestion, PausedOrStreamingDropsEverything) {
  // Paused and streaming are each tried alone, and either one drops the candidate without
  // recording it.
  for (bool paused : {true, false}) {
    SessionFields s;
    s.is_paused = paused;
    s.answer_streaming = !paused;
    EXPECT_FALSE(promote_question(s, fresh("Where do you live?"), kStart));
    EXPECT_FALSE(s.current_question);
  }
}

TEST(PromoteQuestion, AnswerWindowOfFifteenSeconds) {
  struct Case {
    bool requested;
    std::optional<milliseconds> requested_ago;
    bool allowed;
  };
  // Requested 14 s ago blocks an answer, while 15 s allows it. So does a request with no
  // timestamp, and so does no request at all.
  for (const auto& c : {Case{true, milliseconds(14000), false}, Case{true, milliseconds(15000), true},
                        Case{true, std::nullopt, true}, Case{false, milliseconds(1000), true}}) {
    SessionFields s;
    auto now = kStart + milliseconds(60000);
    s.answer_requested = c.requested;
    if (c.requested_ago) s.answer_requested_at = now - *c.requested_ago;
    auto p = promote_question(s, fresh("Where do you live?"), now);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->answer_allowed, c.allowed) << c.requested_ago.value_or(milliseconds(-1)).count();
  }
}

}  // namespace
}  // namespace vorn
