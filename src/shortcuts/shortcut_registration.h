#pragma once
// Binding the thirteen shortcut types to accelerators through the hot-key facility, at start-up and
// through the command register_app_shortcut. Main thread.
#include <memory>
#include <span>
#include <string_view>

#include "core/result.h"
#include "shortcuts/shortcut_app.h"
#include "shortcuts/shortcut_binding.h"

namespace vorn {

class Dispatcher;

// Unbinds the type's previous accelerator, then binds `accelerator` (none when blank). Any failure
// after the unbinding leaves the type without a shortcut.
[[nodiscard]] Status register_shortcut_action(ShortcutApp& app, std::string_view type, std::string_view accelerator);

// Binds the types in the order given, warning "Failed to register default shortcut '{}' ({}): {}" for each
// one that fails.
void register_default_shortcuts(ShortcutApp& app, std::span<const ShortcutBinding> bindings);

void register_shortcut_commands(Dispatcher& dispatcher, ShortcutApp& app);

}  // namespace vorn
