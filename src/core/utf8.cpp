/*
 * Validates, repairs and measures UTF-8 byte strings. One decoder, step, classifies the sequence
 * at the start of its input as valid, invalid or cut short, and every public function walks its
 * input by that length: lossy appending swaps faults for U+FFFD, validation reports the first
 * fault's index, and trimming and counting advance character by character.
 */
#include "core/utf8.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstring>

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
  // Only the second byte's range is narrowed: E0 needs A0..BF to bar overlong forms, ED needs
  // 80..9F to bar surrogates, and F0 needs 90..BF and F4 needs 80..8F to stay within U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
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
    // C0, C1, F5..FF and any stray continuation byte can never start a sequence; each counts as a
    // one-byte invalid part.
    return {Step::invalid, 1};
  }
  for (std::size_t k = 1; k < need; ++k) {
    // The input ran out mid-sequence, and length covers the bytes seen: E2 82 at the very end
    // gives incomplete with length 2.
    if (k >= bytes.size()) return {Step::incomplete, k};
    auto c = static_cast<unsigned char>(bytes[k]);
    bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
    // The offending byte is not counted, so the next step starts on it: E2 41 gives invalid with
    // length 1, then A as a valid byte.
    if (!ok) return {Step::invalid, k};
  }
  return {Step::valid, need};
}

// Decodes a valid sequence of `length` bytes at the start of `text`.
char32_t code_point(std::string_view text, std::size_t length) {
  auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  switch (length) {
    case 1:
      return b(0);
    case 2:
      // For example C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

// True when `text` is exactly one valid UTF-8 character and that character is white space.
bool is_one_white_space(std::string_view text) {
  auto s = step(text);
  if (s.kind != Step::valid || s.length != text.size()) return false;
  char32_t c = code_point(text, s.length);
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

struct Fault {
  std::size_t index;
  Step step;
};

std::optional<Fault> first_fault(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::uint64_t eight = 0;
    // memcpy avoids an unaligned load; a clear high bit in all eight bytes means all eight are
    // ASCII, and with fewer than eight bytes left the walk goes one step at a time.
    if (i + 8 <= bytes.size() && (std::memcpy(&eight, bytes.data() + i, 8), (eight & 0x8080808080808080ull) == 0)) {
      i += 8;  // eight ASCII bytes at once: database values and documents are mostly ASCII
      continue;
    }
    auto s = step(bytes.substr(i));
    if (s.kind != Step::valid) return Fault{i, s};
    i += s.length;
  }
  return std::nullopt;
}

}  // namespace

std::size_t append_lossy(std::string& out, std::string_view bytes, bool final) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto s = step(bytes.substr(i));
    if (s.kind == Step::valid) {
      out.append(bytes.substr(i, s.length));
    } else if (s.kind == Step::incomplete && !final) {
      // Incomplete only arises when the bytes run out, so this is always the tail, and its length
      // is what the caller must carry over.
      return bytes.size() - i;
    } else {
      // With final set, a cut-short tail also becomes a single U+FFFD, whatever its length.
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
  auto fault = first_fault(bytes);
  if (!fault) return std::nullopt;
  if (fault->step.kind == Step::incomplete)
    return fmt::format("incomplete utf-8 byte sequence from index {}", fault->index);
  return fmt::format("invalid utf-8 sequence of {} bytes from index {}", fault->step.length, fault->index);
}

bool is_valid(std::string_view bytes) {
  return !first_fault(bytes);
}

void append_code_point(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::optional<std::string> from_utf16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return std::nullopt;
      // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00u);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return std::nullopt;
    }
    append_code_point(out, cp);
  }
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty()) {
    auto length = step(text).length;
    if (!is_one_white_space(text.substr(0, length))) break;
    text.remove_prefix(length);
  }
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && text.size() - start < 4 && is_continuation(text[start])) --start;
    if (!is_one_white_space(text.substr(start))) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::string_view prefix_chars(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  // Invalid bytes count as one character per maximal invalid part, as step sizes them; a count
  // past the end yields the whole text.
  for (; i < text.size() && count > 0; --count) i += step(text.substr(i)).length;
  return text.substr(0, i);
}

std::size_t count_chars(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) i += step(text.substr(i)).length;
  return count;
}

}  // namespace vorn::utf8
