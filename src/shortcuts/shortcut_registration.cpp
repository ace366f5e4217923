/*
 * Binds shortcut types to accelerators through the hot-key facility and keeps ShortcutMap equal to
 * what is bound. register_shortcut_action serves both the start-up defaults and the
 * register_app_shortcut command, holding the map's lock from the unbinding to the final map write.
 * Each bound callback owns its own ShortcutHandler, which shares the app's HideState and
 * OpeningWindows.
 */
#include "shortcuts/shortcut_registration.h"

#include "core/command.h"
#include "core/dispatcher.h"
#include "core/log.h"
#include "platform/accelerator.h"
#include "platform/hotkeys.h"
#include "shortcuts/shortcut_actions.h"
#include "shortcuts/shortcut_types.h"

namespace vorn {
namespace {

// Only ASCII white space counts; empty text is blank.
bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

}  // namespace

Status register_shortcut_action(ShortcutApp& app, std::string_view type, std::string_view accelerator) {
  if (!is_shortcut_type(type)) return fail(fmt::format("Unknown shortcut type: {}", type));
  auto entries = VORN_TRY(app.map.lock());
  auto& hotkeys = app.hotkeys;

  // A previous accelerator that no longer parses, or fails to unbind, only warns; its entry is
  // removed all the same.
  if (auto old = entries->find(std::string(type)); old != entries->end()) {
    if (auto combo = parse_accelerator(old->second); combo)
      if (auto unbound = hotkeys.unbind(*combo); !unbound)
        log::target(kShortcutsLog)->warn("Shortcut '{}': failed to release {}: {}", type, old->second, unbound.error());
    entries->erase(old);
  }
  // A blank accelerator leaves the type unbound and succeeds.
  if (is_blank(accelerator)) return {};

  auto combo = parse_accelerator(accelerator);
  if (!combo) return fail(combo.error());
  // A combo held by any binding is refused; the same type's old combo was unbound above, so giving
  // it its current accelerator again works.
  if (hotkeys.is_bound(*combo)) return fail(fmt::format("Shortcut '{}' is already in use", accelerator));

  ShortcutHandler handler{std::string(type), app.hide_state, app.opening};
  // The callback keeps `app` by reference, so ShortcutApp must outlive the binding; the map
  // changes only after the bind succeeds.
  VORN_TRY_VOID(hotkeys.bind(*combo, [&app, handler](const KeyCombo& pressed, KeyState state) {
    on_global_shortcut(handler, app, pressed, state);
  }));
  (*entries)[std::string(type)] = std::string(accelerator);
  return {};
}

void register_default_shortcuts(ShortcutApp& app, std::span<const ShortcutBinding> bindings) {
  for (const auto& binding : bindings) {
    // A failure does not stop the rest: two defaults on one accelerator leave the second unbound,
    // with "already in use".
    auto done = register_shortcut_action(app, binding.type, binding.accelerator);
    if (!done)
      log::target(kShortcutsLog)
          ->warn("Failed to register default shortcut '{}' ({}): {}", binding.type, binding.accelerator, done.error());
  }
}

void register_shortcut_commands(Dispatcher& dispatcher, ShortcutApp& app) {
  dispatcher.bind("register_app_shortcut", [&app](App&, const CommandCall& call) -> Result<Json> {
    Args args(call);
    auto type = VORN_TRY(args.get<std::string>("shortcutType"));
    auto accelerator = VORN_TRY(args.get<std::string>("accelerator"));
    VORN_TRY_VOID(register_shortcut_action(app, type, accelerator));
    return Json(nullptr);
  });
}

}  // namespace vorn
