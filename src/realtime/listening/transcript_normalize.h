#pragma once
// The text of a finished transcription as the pages and question detection see it: white space
// collapsed, and a text whose second half repeats its first half cut to the first half.
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// Lower-cased, every character that is not a letter or digit made a space, white space collapsed.
std::string comparison_form(std::string_view text);

// Trimmed, non-empty sentences; a '.', '!' or '?' ends one only when white space or the end follows.
std::vector<std::string_view> split_sentences(std::string_view text);

std::string normalize_transcript(std::string_view text);

}  // namespace vorn
