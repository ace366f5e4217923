/*
 * Parses accelerator text into a KeyCombo and formats a combo back into text. parse_accelerator
 * splits on "+", then trims and lower-cases each part and tries it first as a modifier, then as a
 * key. Modifiers are OR-ed into a bit set and must all come before exactly one key. describe
 * writes the modifiers in a fixed order, followed by the key's X keysym name, so a round trip
 * normalizes both spelling and order.
 */
#include "platform/accelerator.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <optional>
#include <utility>

namespace vorn {
namespace {

// Each byte is cast to unsigned char first because tolower is undefined for negative char values.
std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A part made only of blanks becomes empty, which parse_accelerator rejects.
std::string_view trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  auto first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Expects a lower-cased name. Several spellings map to the same flag; for example, "cmdorctrl" and
// "ctrl" both give kControl.
std::optional<std::uint8_t> modifier_named(const std::string& name) {
  static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 13> kModifiers{{
      {"commandorcontrol", kControl},
      {"cmdorctrl", kControl},
      {"control", kControl},
      {"ctrl", kControl},
      {"command", kSuper},
      {"cmd", kSuper},
      {"super", kSuper},
      {"meta", kSuper},
      {"alt", kAlt},
      {"option", kAlt},
      {"altgr", kAltGr},
      {"shift", kShift},
      {"commandorctrl", kControl},
  }};
  for (const auto& [text, flag] : kModifiers)
    if (name == text) return flag;
  return std::nullopt;
}

// Named keys, lower-cased, with their X keysym names.
std::optional<std::string> keysym_named(const std::string& name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 57> kKeys{{
      {"up", "Up"},
      {"down", "Down"},
      {"left", "Left"},
      {"right", "Right"},
      {"space", "space"},
      {"tab", "Tab"},
      {"enter", "Return"},
      {"return", "Return"},
      {"backspace", "BackSpace"},
      {"delete", "Delete"},
      {"insert", "Insert"},
      {"escape", "Escape"},
      {"esc", "Escape"},
      {"home", "Home"},
      {"end", "End"},
      {"pageup", "Prior"},
      {"pagedown", "Next"},
      {"printscreen", "Print"},
      {"capslock", "Caps_Lock"},
      {"numlock", "Num_Lock"},
      {"scrolllock", "Scroll_Lock"},
      {"plus", "plus"},
      {"-", "minus"},
      {"=", "equal"},
      {",", "comma"},
      {".", "period"},
      {"/", "slash"},
      {";", "semicolon"},
      {"'", "apostrophe"},
      {"[", "bracketleft"},
      {"]", "bracketright"},
      {"\\", "backslash"},
      {"`", "grave"},
      {"numdec", "KP_Decimal"},
      {"numadd", "KP_Add"},
      {"numsub", "KP_Subtract"},
      {"nummult", "KP_Multiply"},
      {"numdiv", "KP_Divide"},
      {"num0", "KP_0"},
      {"num1", "KP_1"},
      {"num2", "KP_2"},
      {"num3", "KP_3"},
      {"num4", "KP_4"},
      {"num5", "KP_5"},
      {"num6", "KP_6"},
      {"num7", "KP_7"},
      {"num8", "KP_8"},
      {"num9", "KP_9"},
      {"volumeup", "XF86AudioRaiseVolume"},
      {"volumedown", "XF86AudioLowerVolume"},
      {"volumemute", "XF86AudioMute"},
      {"medianexttrack", "XF86AudioNext"},
      {"mediaprevioustrack", "XF86AudioPrev"},
      {"mediastop", "XF86AudioStop"},
      {"mediaplaypause", "XF86AudioPlay"},
      {"pause", "Pause"},
      {"menu", "Menu"},
  }};
  // A single letter or digit is its own keysym name; because the name was lower-cased, "L" becomes
  // "l".
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) return name;
  for (const auto& [text, keysym] : kKeys)
    if (name == text) return std::string(keysym);
  // F1 .. F24
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' && std::isdigit(static_cast<unsigned char>(name[1])) &&
      name[1] != '0') {
    // For example, "f12" passes the shape test, the loop gives 12, and the result is "F12". "f25"
    // fails the range check, "f1x" fails the digit check and "f0" fails the leading-zero test.
    int number = 0;
    for (char c : name.substr(1)) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
      number = number * 10 + (c - '0');
    }
    if (number >= 1 && number <= 24) return fmt::format("F{}", number);
  }
  return std::nullopt;
}

}  // namespace

Result<KeyCombo> parse_accelerator(std::string_view accelerator) {
  KeyCombo combo;
  bool has_key = false;
  std::string_view rest = accelerator;
  while (true) {
    // When no "+" is left, substr(0, npos) takes the rest of the text as the last part.
    auto plus = rest.find('+');
    auto part = trim(rest.substr(0, plus));
    // This catches "", "Ctrl+" and "Ctrl++"; a plus key must be spelled "plus".
    if (part.empty()) return fail(fmt::format("Invalid accelerator \"{}\": empty part", accelerator));
    auto name = lower(part);
    // Modifiers are tried before keys, so no key name can shadow a modifier.
    if (auto flag = modifier_named(name)) {
      // For example, "Shift+L+Ctrl" fails here, because L has already set the key.
      if (has_key)
        return fail(fmt::format("Invalid accelerator \"{}\": modifier \"{}\" after the key", accelerator, part));
      // A repeated modifier only sets the same bit again.
      combo.modifiers |= *flag;
    } else if (auto keysym = keysym_named(name)) {
      if (has_key) return fail(fmt::format("Invalid accelerator \"{}\": more than one key", accelerator));
      combo.key = *keysym;
      has_key = true;
    } else {
      return fail(fmt::format("Invalid accelerator \"{}\": unknown key \"{}\"", accelerator, part));
    }
    if (plus == std::string_view::npos) break;
    rest = rest.substr(plus + 1);
  }
  // Modifiers alone, as in "Ctrl+Shift", are rejected.
  if (!has_key) return fail(fmt::format("Invalid accelerator \"{}\": no key", accelerator));
  return combo;
}

std::string describe(const KeyCombo& combo) {
  std::string out;
  // The order is fixed, whatever the input: "Shift+CmdOrCtrl+L" is described as "Control+Shift+l".
  static constexpr std::array<std::pair<std::uint8_t, std::string_view>, 5> kNames{
      {{kControl, "Control"}, {kAlt, "Alt"}, {kAltGr, "AltGr"}, {kSuper, "Super"}, {kShift, "Shift"}}};
  for (const auto& [flag, name] : kNames)
    if (combo.modifiers & flag) out += fmt::format("{}+", name);
  return out + combo.key;
}

}  // namespace vorn
