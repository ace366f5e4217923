#pragma once
// Percent-decoding of URL parts (the app scheme's paths, sign-in links' queries).
#include <string>
#include <string_view>

namespace vorn {

// Every "%" followed by two hex digits becomes the byte they name; all else is kept as it is, so the
// result may not be valid UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace vorn
