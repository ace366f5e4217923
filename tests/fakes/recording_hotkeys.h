#pragma once
// A hot-key facility that keeps its bindings in memory; press() runs a binding's handler as the system
// would. Combinations listed in `taken` are refused as if another program held them.
#include <map>
#include <set>

#include "platform/accelerator.h"
#include "platform/hotkeys.h"

namespace vorn {

class RecordingHotkeys final : public Hotkeys {
 public:
  bool is_bound(const KeyCombo& combo) const override { return bindings.contains(combo); }
  Status bind(const KeyCombo& combo, HotkeyHandler handler) override {
    if (bindings.contains(combo)) return fail("already bound");
    if (taken.contains(combo)) return fail("Shortcut " + describe(combo) + " is taken by another application");
    bindings.emplace(combo, std::move(handler));
    return {};
  }
  Status unbind(const KeyCombo& combo) override {
    if (bindings.erase(combo) == 0) return fail("not bound");
    return {};
  }

  // False when nothing is bound to the accelerator.
  bool press(std::string_view accelerator, KeyState state = KeyState::pressed) {
    auto combo = parse_accelerator(accelerator);
    if (!combo) return false;
    auto it = bindings.find(*combo);
    if (it == bindings.end()) return false;
    auto handler = it->second;
    handler(*combo, state);
    return true;
  }

  std::map<KeyCombo, HotkeyHandler> bindings;
  std::set<KeyCombo> taken;
};

}  // namespace vorn
