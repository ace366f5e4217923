#pragma once
// System-wide hot keys: key combinations bound with a handler that runs on the main thread for each press
// and release, whichever window has the focus. Every call runs on the main thread.
#include <compare>
#include <cstdint>
#include <functional>
#include <string>

#include "core/result.h"

namespace vorn {

enum KeyModifier : std::uint8_t {
  kShift = 1 << 0,
  kControl = 1 << 1,
  kAlt = 1 << 2,
  kSuper = 1 << 3,
  kAltGr = 1 << 4,
};

// Modifiers plus one key, the key named as an X keysym ("l", "1", "Up", "F5", "KP_Add", ...).
struct KeyCombo {
  std::uint8_t modifiers = 0;
  std::string key;
  auto operator<=>(const KeyCombo&) const = default;
};

enum class KeyState { pressed, released };
using HotkeyHandler = std::function<void(const KeyCombo&, KeyState)>;

struct Hotkeys {
  virtual ~Hotkeys() = default;
  // True while this process holds a binding of the combination.
  virtual bool is_bound(const KeyCombo& combo) const = 0;
  // Fails when the combination is already bound here or the system refuses it (another program holds it).
  [[nodiscard]] virtual Status bind(const KeyCombo& combo, HotkeyHandler handler) = 0;
  [[nodiscard]] virtual Status unbind(const KeyCombo& combo) = 0;
};

}  // namespace vorn
