#pragma once
// UTF-8 helpers for text that arrives as bytes (streamed bodies, keychain items, decoded URLs,
// document text, database values).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vorn::utf8 {

// Appends bytes to out with every invalid sequence replaced by U+FFFD (one per maximal invalid
// subpart). When `final` is false, an incomplete sequence at the very end is left undecoded and its
// length returned, so the caller can prepend it to the next piece.
std::size_t append_lossy(std::string& out, std::string_view bytes, bool final = true);
std::string lossy(std::string_view bytes);

// nullopt for valid UTF-8 (no overlong forms, surrogates or values past U+10FFFF), else the
// decoder's message naming the byte index of the fault.
std::optional<std::string> validation_error(std::string_view bytes);
bool is_valid(std::string_view bytes);

// Appends the encoding of a Unicode scalar value.
void append_code_point(std::string& out, char32_t code_point);
// UTF-16 code units as UTF-8; none when a surrogate is unpaired.
std::optional<std::string> from_utf16(std::u16string_view units);

// The text without Unicode White_Space characters at either end; bytes that are not valid UTF-8
// are never taken for white space.
std::string_view trim(std::string_view text);

// The first `count` characters (Unicode scalar values) of valid UTF-8 text.
std::string_view prefix_chars(std::string_view text, std::size_t count);
// The number of characters (Unicode scalar values) of valid UTF-8 text.
std::size_t count_chars(std::string_view text);

}  // namespace vorn::utf8
