#pragma once
#include <string>
#include <string_view>

namespace vorn {

// One accelerator and the shortcut type ("listen", ..., "suggestion4") it is bound under.
struct ShortcutBinding {
  std::string_view type;
  std::string accelerator;
};

}  // namespace vorn
