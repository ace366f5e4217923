/*
 * Recognises shortcut type names: exact membership in kShortcutTypes, and the number after
 * "suggestion".
 */
#include "shortcuts/shortcut_types.h"

#include <algorithm>
#include <limits>

namespace vorn {

bool is_shortcut_type(std::string_view type) {
  return std::find(kShortcutTypes.begin(), kShortcutTypes.end(), type) != kShortcutTypes.end();
}

std::optional<std::uint32_t> suggestion_number(std::string_view type) {
  constexpr std::string_view kPrefix = "suggestion";
  if (!type.starts_with(kPrefix)) return std::nullopt;
  auto digits = type.substr(kPrefix.size());
  if (digits.starts_with('+')) digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after each digit, so the value never passes 64 bits: "suggestion+07" gives 7,
    // "suggestion4294967296" gives none.
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

}  // namespace vorn
