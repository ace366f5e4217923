/*
 * Reads a simulated notch rectangle from VORN_TEST_NOTCH, and only in automation mode.
 * parse_notch_area parses and checks the text, so a bad value means no notch rather than an error.
 */
#include "platform/screen_notch.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vorn {

std::optional<LogicalRect> parse_notch_area(std::string_view text) {
  std::array<double, 4> values{};
  for (std::size_t i = 0; i < values.size(); ++i) {
    auto comma = text.find(',');
    bool last = i + 1 == values.size();
    // Exactly three commas are required. "1,2,3" fails at its third value for lack of a comma, and
    // "1,2,3,4,5" fails at its fourth because a comma follows it.
    if (last != (comma == std::string_view::npos)) return std::nullopt;
    auto part = text.substr(0, comma);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // from_chars accepts no surrounding spaces, so each part is trimmed of spaces first; "1, 2 ,
    // 3,4" parses.
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), values[i]);
    if (part.empty() || error != std::errc() || end != part.data() + part.size() || !std::isfinite(values[i]))
      return std::nullopt;
    if (!last) text.remove_prefix(comma + 1);
  }
  // x and y may be zero or negative; only the size must be positive.
  if (values[2] <= 0 || values[3] <= 0) return std::nullopt;
  return LogicalRect{values[0], values[1], values[2], values[3]};
}

std::optional<LogicalRect> screen_notch_area(bool automation_mode) {
  if (!automation_mode) return std::nullopt;
  const char* simulated = std::getenv("VORN_TEST_NOTCH");
  if (!simulated) return std::nullopt;
  return parse_notch_area(simulated);
}

}  // namespace vorn
