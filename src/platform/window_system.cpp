/*
 * Small helpers shared by the window code: converting doubles to whole pixels without overflow,
 * logging window requests whose failure is tolerated, hiding a window only when it exists, and the
 * two error texts for a missing or duplicate label.
 */
#include "platform/window_system.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "core/log.h"

namespace vorn {

int saturating_round(double value) {
  if (std::isnan(value)) return 0;
  double rounded = std::round(value);
  // std::round rounds halves away from zero, and these bounds also catch infinities: 3e9 gives the
  // int maximum and -2.5 gives -3.
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

void best_effort(const Status& request) {
  if (!request) log::target("app_lib::windows")->warn("window request failed: {}", request.error());
}

std::string window_not_found(std::string_view label) {
  return fmt::format("window `{}` not found", label);
}
Status hide_if_present(WindowVisibility& windows, std::string_view label) {
  // No window means nothing to hide, so this succeeds without calling hide.
  if (!windows.exists(label)) return {};
  return windows.hide(label);
}

std::string window_exists(std::string_view label) {
  return fmt::format("a window with label `{}` already exists", label);
}

}  // namespace vorn
