#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vorn {

// Reads a text holding exactly one JSON array of strings (white space allowed around tokens). Anything
// else fails as a whole with the JSON reader's text.
[[nodiscard]] Result<std::vector<std::string>> parse_string_array(std::string_view text);

}  // namespace vorn
