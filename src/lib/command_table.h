#pragma once
// Every command the pages may invoke, with its kind (where its body runs). A name listed here but not yet bound to a
// body is answered like an unknown name.
#include <array>
#include <optional>
#include <string_view>

#include "core/dispatcher.h"

namespace vorn {

inline constexpr std::size_t kCommandCount = 111;
extern const std::array<CommandInfo, kCommandCount> kCommandTable;

// The table's entry whose name equals `name` byte for byte, or nothing. Allocates nothing.
std::optional<std::size_t> find_command(std::string_view name);

}  // namespace vorn
