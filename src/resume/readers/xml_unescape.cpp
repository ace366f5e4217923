/*
 * Copies the text into `out` one run at a time, cutting at `&` and `;` and replacing each
 * reference through predefined or char_ref. The first bad reference stops the copy with an error,
 * and `out` keeps whatever was appended before it.
 */
#include "resume/readers/xml_unescape.h"

#include <fmt/format.h>

#include <cstdint>
#include <optional>

#include "core/utf8.h"

namespace vorn {
namespace {

// Only these five names are known, and case matters: `&AMP;` and `&nbsp;` are unrecognized.
std::optional<char> predefined(std::string_view name) {
  if (name == "lt") return '<';
  if (name == "gt") return '>';
  if (name == "amp") return '&';
  if (name == "apos") return '\'';
  if (name == "quot") return '"';
  return std::nullopt;
}

// The value of "#123" or "#x1F" as a Unicode scalar value.
Result<std::uint32_t> char_ref(std::string_view ref) {
  // The ref still holds the `#`. Only a lower-case `x` marks hex, so `#X41` fails as not a number.
  bool hex = ref.size() > 1 && ref[1] == 'x';
  std::string_view digits = ref.substr(hex ? 2 : 1);
  if (digits.empty()) return fail("invalid character reference: no digits");
  std::uint32_t value = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return fail(fmt::format("invalid character reference: `{}` is not a number", digits));
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
    // The value is checked after each digit, so a long digit run fails before the 32-bit value can
    // wrap.
    if (value > 0x10FFFF) return fail(fmt::format("invalid character reference: {} is out of range", digits));
  }
  // Zero and the surrogate range name no character, so `&#xD800;` fails.
  if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
    return fail(fmt::format("invalid character reference: {} is not a character", digits));
  return value;
}

}  // namespace

Status xml_unescape(std::string_view raw, std::string& out) {
  std::size_t pos = 0;
  while (pos < raw.size()) {
    std::size_t amp = raw.find('&', pos);
    if (amp == std::string_view::npos) {
      out.append(raw.substr(pos));
      return {};
    }
    out.append(raw.substr(pos, amp - pos));
    // `;` is searched from the `&` onward. In `a & b; c` the name is ` b`, which fails as
    // unrecognized.
    std::size_t semi = raw.find(';', amp + 1);
    if (semi == std::string_view::npos)
      return fail(
          fmt::format("Error while escaping character at range {}..{}: Cannot find ';' after '&'", amp, raw.size()));
    std::string_view name = raw.substr(amp + 1, semi - amp - 1);
    if (name.starts_with('#')) {
      utf8::append_code_point(out, VORN_TRY(char_ref(name)));
    } else if (auto c = predefined(name)) {
      out.push_back(*c);
    } else {
      // Offsets are byte positions in `raw`: for `x&foo;` the range is 2..5, which covers the
      // name.
      return fail(fmt::format("at {}..{}: unrecognized entity `{}`", amp + 1, semi, name));
    }
    pos = semi + 1;
  }
  return {};
}

}  // namespace vorn
