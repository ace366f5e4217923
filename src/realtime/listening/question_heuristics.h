#pragma once
// The local stage of question detection: fixed rules that find the question in one transcription
// without asking the backend, and the small tests the promotion rules use.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The question of a text that holds "?", the marked pieces joined, or none.
std::optional<std::string> pick_local_question(std::string_view text);
// The runs of words that start at a question word, one per sentence at most, in order.
std::vector<std::string> extract_question_candidates(std::string_view text);
// The tail of a long statement without "?", or none.
std::optional<std::string> pick_question_without_mark(std::string_view text);

bool is_follow_up_question(const std::optional<std::string>& current, std::string_view latest_text,
                           std::string_view candidate);
bool is_compound_question(std::string_view text);
// The longer text in bytes; the current question on equal lengths.
std::string merge_question(std::string_view current, std::string_view candidate);

// Same byte length and equal once ASCII letters are lower-cased (no other folding).
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b);

}  // namespace vorn
