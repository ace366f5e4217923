#pragma once
// Values in the scripts a page gets at document start.
#include <string>
#include <string_view>

namespace vorn {

// `text` as a JavaScript string literal (JSON-encoded; bytes that are not UTF-8 become U+FFFD), for
// every value a start-up script carries.
std::string script_string(std::string_view text);

}  // namespace vorn
