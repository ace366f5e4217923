#pragma once
// The backend stage of question detection: one POST to the question check, bounded by a deadline.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "realtime/listening/question_promotion.h"

namespace vorn {

inline constexpr std::chrono::milliseconds kQuestionCheckLimit{900};

struct QuestionCheck {
  std::string base_url;
  std::string token;
  std::optional<std::string> current_question;
  std::string window;  // the transcript window (question_detection_window)
  std::chrono::milliseconds limit = kQuestionCheckLimit;
};

// The candidate the backend names, or none: on "ignore", any failure, any status outside 200 to 299,
// a reply of another shape, and whatever does not finish within the limit.
std::optional<QuestionCandidate> check_question_with_backend(const QuestionCheck& check);

}  // namespace vorn
