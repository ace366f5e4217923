#pragma once
// Which texts from a page may be handed to the desktop's opener: absolute http, https and mailto URLs.
#include <string_view>

#include "core/result.h"

namespace vorn {

// Success for an address the opener may launch; else the English sentence the page receives.
[[nodiscard]] Status check_external_url(std::string_view url);

}  // namespace vorn
