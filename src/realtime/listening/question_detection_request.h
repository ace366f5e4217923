#pragma once
// What the backend's question check is sent and how its reply is read.
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "realtime/listening/question_promotion.h"

namespace vorn {

inline constexpr std::string_view kQuestionDetectionPath = "/api/ai/openai/question-detection";

// Whitespace-normalised transcript, or none when it has too few words to be worth asking about.
std::optional<std::string> question_detection_window(std::string_view recent_transcript_text);

// The request body: model, system prompt and user prompt, keys in ascending order.
Json question_detection_body(const std::optional<std::string>& current_question, std::string_view window);

// The candidate the reply names, or none for "ignore" and every reply of another shape.
std::optional<QuestionCandidate> read_question_decision(const Json& reply);

}  // namespace vorn
