#pragma once
// The thirteen shortcut types, compared exactly.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vorn {

inline constexpr std::array<std::string_view, 13> kShortcutTypes{
    "listen",     "answer",       "panel",       "notes",       "context",     "hide",       "opacity",
    "opacity_up", "opacity_down", "suggestion1", "suggestion2", "suggestion3", "suggestion4"};

[[nodiscard]] bool is_shortcut_type(std::string_view type);

// N of a type "suggestion" + N: an optional "+" and decimal digits fitting 32 bits, nothing else.
[[nodiscard]] std::optional<std::uint32_t> suggestion_number(std::string_view type);

}  // namespace vorn
