/*
 * Validates, repairs, trims and cuts UTF-8 text. All of it rests on step, which reads one sequence
 * and classifies it with the standard lead-byte and second-byte ranges. append_lossy and
 * validation_error walk a string step by step, while trim and prefix_chars use the step lengths to
 * move by whole characters.
 */
#include "account/utf8.h"

#include <fmt/format.h>

namespace vorn::utf8 {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The outcome of reading one sequence at the start of `bytes` (which is not empty).
struct Step {
  enum Kind { valid, invalid, incomplete } kind;
  std::size_t length;  // bytes of the sequence, or of the maximal invalid subpart
};

Step step(std::string_view bytes) {
  auto b = static_cast<unsigned char>(bytes[0]);
  if (b < 0x80) return {Step::valid, 1};
  std::size_t need = 0;
  // The second byte's range is narrowed for leads E0, ED, F0 and F4, which rejects overlong forms,
  // surrogates and values above U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 2;
  } else if (b == 0xE0) {
    need = 3, lo = 0xA0;
  } else if ((b >= 0xE1 && b <= 0xEC) || b == 0xEE || b == 0xEF) {
    need = 3;
  } else if (b == 0xED) {
    need = 3, hi = 0x9F;
  } else if (b == 0xF0) {
    need = 4, lo = 0x90;
  } else if (b >= 0xF1 && b <= 0xF3) {
    need = 4;
  } else if (b == 0xF4) {
    need = 4, hi = 0x8F;
  } else {
    return {Step::invalid, 1};
  }
  for (std::size_t k = 1; k < need; ++k) {
    // Input ran out mid-sequence after k bytes: E2 82 at the end gives incomplete with length 2.
    if (k >= bytes.size()) return {Step::incomplete, k};
    auto c = static_cast<unsigned char>(bytes[k]);
    bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    // The length k stops before the bad byte, so that byte is read again as a new sequence: E2 28
    // yields invalid length 1, then '(' as valid.
    if (!ok) return {Step::invalid, k};
  }
  return {Step::valid, need};
}

// Decodes the character at the start of valid UTF-8 text.
char32_t code_point(std::string_view text, std::size_t length) {
  auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  switch (length) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t append_lossy(std::string& out, std::string_view bytes, bool final) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto s = step(bytes.substr(i));
    if (s.kind == Step::valid) {
      out.append(bytes.substr(i, s.length));
    } else if (s.kind == Step::incomplete && !final) {
      // When not final, the trailing incomplete bytes stay unwritten and their count is returned
      // so they can lead the next chunk. For example, "a" E2 82 appends "a" and returns 2.
      return bytes.size() - i;
    } else {
      // An invalid subpart, or an incomplete one in the final chunk, becomes one replacement
      // sequence.
      out.append(kReplacement);
    }
    i += s.length;
  }
  return 0;
}

std::string lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  append_lossy(out, bytes);
  return out;
}

std::optional<std::string> validation_error(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto s = step(bytes.substr(i));
    if (s.kind == Step::invalid) return fmt::format("invalid utf-8 sequence of {} bytes from index {}", s.length, i);
    if (s.kind == Step::incomplete) return fmt::format("incomplete utf-8 byte sequence from index {}", i);
    i += s.length;
  }
  return std::nullopt;
}

bool is_valid(std::string_view bytes) {
  return !validation_error(bytes);
}

std::string_view trim(std::string_view text) {
  while (!text.empty()) {
    auto length = step(text).length;
    // code_point trusts step's length, so trim expects valid text.
    if (!is_white_space(code_point(text, length))) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && is_continuation(text[start])) --start;
    if (!is_white_space(code_point(text.substr(start), text.size() - start))) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::string_view prefix_chars(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  // Stops at count characters or at the end; a step length never passes the end, so the prefix
  // stays within text.
  for (; i < text.size() && count > 0; --count) i += step(text.substr(i)).length;
  return text.substr(0, i);
}

}  // namespace vorn::utf8
