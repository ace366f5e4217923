#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool is_valid_utf8(std::string_view bytes);

// The bytes with each maximal ill-formed subsequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// UTF-16 code units as UTF-8; none when a surrogate is unpaired.
std::optional<std::string> utf16_to_utf8(std::u16string_view units);

// The text without Unicode White_Space characters at either end.
std::string_view trim_unicode_space(std::string_view text);

}  // namespace vorn
