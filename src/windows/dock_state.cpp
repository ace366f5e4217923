/*
 * Maps the three dockable windows to their labels and back, and reads a DockableWindow from JSON
 * in either of its two accepted shapes.
 */
#include "windows/dock_state.h"

#include <fmt/format.h>

#include "platform/window_table.h"

namespace vorn {
namespace {

// Indexed by the enum's value, so this order must match context, input, listen.
constexpr std::array<std::string_view, 3> kLabels{label_of(AppWindow::context), label_of(AppWindow::input),
                                                  label_of(AppWindow::listen)};

std::optional<DockableWindow> from_name(std::string_view name) {
  for (std::size_t i = 0; i < kLabels.size(); ++i)
    if (kLabels[i] == name) return static_cast<DockableWindow>(i);
  return std::nullopt;
}

std::string unknown_variant(std::string_view name) {
  return fmt::format("unknown variant `{}`, expected one of `context`, `input`, `listen`", name);
}

}  // namespace

std::string_view label_of(DockableWindow window) {
  return kLabels[static_cast<std::size_t>(window)];
}

Result<DockableWindow> JsonReader<DockableWindow>::read(const Json& value) {
  if (value.is_string()) {
    auto name = value.get<std::string>();
    if (auto window = from_name(name)) return *window;
    return fail(unknown_variant(name));
  }
  // An object must hold exactly one key. Any other size, and any value that is neither a string
  // nor an object, fails as the wrong type.
  if (value.is_object() && value.size() == 1) {
    auto it = value.begin();
    auto window = from_name(it.key());
    if (!window) return fail(unknown_variant(it.key()));
    if (!it.value().is_null()) return fail(invalid_type(it.value(), "unit variant"));
    return *window;
  }
  return fail(invalid_type(value, "enum DockableWindow"));
}

}  // namespace vorn
