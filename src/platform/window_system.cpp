#include "platform/window_system.h"

#include <fmt/format.h>

namespace vorn {

std::string window_not_found(std::string_view label) {
  return fmt::format("window `{}` not found", label);
}
std::string window_exists(std::string_view label) {
  return fmt::format("a window with label `{}` already exists", label);
}

}  // namespace vorn
