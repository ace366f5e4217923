#pragma once
// Unicode measures of transcribed text: white space and letters by their Unicode properties (ICU),
// lengths in characters (scalar values) where bytes would cut a character in two.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

bool is_white_space(char32_t c);
// Alphabetic, or a number of category Nd, Nl or No.
bool is_letter_or_digit(char32_t c);

// The maximal runs of non-white-space characters, as slices of `text`.
std::vector<std::string_view> split_words(std::string_view text);
std::size_t count_words(std::string_view text);
std::string join_with_space(const std::vector<std::string_view>& words);
// The words of `text` joined by one space.
std::string normalize_whitespace(std::string_view text);

std::string_view trim(std::string_view text);
std::string_view trim_end(std::string_view text);

// Full Unicode lower-casing (root locale), so a final capital sigma becomes the final small sigma.
std::string to_lower(std::string_view text);

std::size_t count_chars(std::string_view text);
// The first `n` characters of `text` (all of it when shorter).
std::string_view first_chars(std::string_view text, std::size_t n);

}  // namespace vorn
