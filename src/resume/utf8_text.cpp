/*
 * Checks, repairs, converts and trims UTF-8 at the byte level. `sequence` is the one lead-byte
 * decoder shared by the three UTF-8 functions: a positive result is the length of a well-formed
 * character, a negative one the number of bytes in an ill-formed prefix. is_valid_utf8 stops at
 * the first negative, utf8_lossy writes one U+FFFD per prefix and steps past it, and
 * trim_unicode_space only decodes sequences it accepted. utf16_to_utf8 stands apart, pairing
 * surrogates and encoding each code point in one to four bytes.
 */
#include "resume/utf8_text.h"

#include <cstdint>

namespace vorn {
namespace {

// The length of the well-formed sequence at p (positive), or of the ill-formed prefix to replace
// (negative).
int sequence(const std::uint8_t* p, const std::uint8_t* end) {
  std::uint8_t c = *p;
  if (c < 0x80) return 1;
  int n;
  // The second-byte range is narrowed per lead: E0 needs A0 or more and F0 needs 90 or more (no
  // overlong forms), ED stops at 9F (no surrogates), F4 stops at 8F (nothing past U+10FFFF). C0,
  // C1, F5 and up, and lone continuation bytes return -1.
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (c >= 0xC2 && c <= 0xDF)
    n = 1;
  else if (c == 0xE0)
    n = 2, lo = 0xA0;
  else if (c == 0xED)
    n = 2, hi = 0x9F;
  else if (c >= 0xE1 && c <= 0xEF)
    n = 2;
  else if (c == 0xF0)
    n = 3, lo = 0x90;
  else if (c == 0xF4)
    n = 3, hi = 0x8F;
  else if (c >= 0xF1 && c <= 0xF3)
    n = 3;
  else
    return -1;
  for (int i = 1; i <= n; ++i) {
    // Input ending early makes the lead and its i-1 good continuations one prefix: "E2 82" at the
    // end gives -2, so both bytes become one U+FFFD.
    if (p + i >= end) return -i;
    std::uint8_t b = p[i];
    // A bad byte at position i is not part of the prefix, so it is read again as a new lead: "E2
    // 41" gives -1, then 'A' is kept.
    if (i == 1 ? (b < lo || b > hi) : (b & 0xC0) != 0x80) return -i;
  }
  return n + 1;
}

// Only for sequences `sequence` accepted; n is the full length. 0x7F >> n keeps the lead's payload
// bits: C3 A9 gives (0xC3 & 0x1F) << 6 | 0x29 = 0xE9.
std::uint32_t decode(const std::uint8_t* p, int n) {
  if (n == 1) return p[0];
  std::uint32_t cp = p[0] & (0x7F >> n);
  for (int i = 1; i < n; ++i) cp = (cp << 6) | (p[i] & 0x3F);
  return cp;
}

bool is_white_space(std::uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    int n = sequence(p, end);
    if (n < 0) return false;
    p += n;
  }
  return true;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  // Only a lower bound: a single bad byte grows into three replacement bytes.
  out.reserve(bytes.size());
  const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const auto* p = begin;
  const auto* end = p + bytes.size();
  while (p < end) {
    int n = sequence(p, end);
    if (n > 0) {
      out.append(bytes.substr(p - begin, n));
      p += n;
    } else {
      out.append("\xEF\xBF\xBD");
      // -n is at least 1, so the loop always advances.
      p += -n;
    }
  }
  return out;
}

std::optional<std::string> utf16_to_utf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      // A high surrogate must be followed by a low one, which ++i consumes: D83D DE00 gives
      // 0x10000 + 0xF400 + 0x200 = 0x1F600.
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return std::nullopt;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00u);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      // A low surrogate with no high surrogate before it.
      return std::nullopt;
    }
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
  return out;
}

std::string_view trim_unicode_space(std::string_view text) {
  const auto* begin = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto* end = begin + text.size();
  while (begin < end) {
    int n = sequence(begin, end);
    if (n < 0 || !is_white_space(decode(begin, n))) break;
    begin += n;
  }
  while (end > begin) {
    const auto* start = end - 1;
    while (start > begin && (*start & 0xC0) == 0x80 && end - start < 4) --start;
    int n = sequence(start, end);
    // The tail must be exactly one well-formed sequence; stray continuation bytes or a broken
    // character stop the trim there.
    if (n != end - start || !is_white_space(decode(start, n))) break;
    end = start;
  }
  // The result points into `text`, so it is valid only as long as that text is.
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

}  // namespace vorn
