#pragma once
#include <string>
#include <string_view>

#include "core/result.h"

namespace vorn {

// Resolves the five predefined entities and decimal or hexadecimal character references of a text,
// appending to `out`. Errors: "at {range}: unrecognized entity `{name}`", "Error while escaping
// character at range {range}: Cannot find ';' after '&'", "invalid character reference: {why}".
[[nodiscard]] Status xml_unescape(std::string_view raw, std::string& out);

}  // namespace vorn
