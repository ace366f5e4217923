#pragma once
// The user's settings record and its thirteen global-shortcut accelerators, with their JSON form.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/json_read.h"
#include "shortcuts/shortcut_binding.h"

namespace vorn {

struct Shortcuts {
  std::string listen;
  std::string answer;
  std::string panel;
  std::string notes;
  std::string context;
  std::string hide;
  std::string opacity;
  std::string opacity_up;
  std::string opacity_down;
  std::string suggestion1;
  std::string suggestion2;
  std::string suggestion3;
  std::string suggestion4;

  bool operator==(const Shortcuts&) const = default;
};

struct AppSettings {
  std::string audio_source;
  std::string quality_mode;
  bool always_on_top = true;
  std::uint32_t auto_delete_days = 30;
  bool enable_notifications = true;
  bool has_seen_tutorial = false;
  Shortcuts shortcuts;

  bool operator==(const AppSettings&) const = default;
};

[[nodiscard]] Shortcuts default_shortcut_map();

// The shortcut type ("listen", ..., "opacity_up", "opacity_down", "suggestion1".."suggestion4") that each
// accelerator is bound under, in the order the thirteen are registered at start-up.
[[nodiscard]] std::array<ShortcutBinding, 13> shortcut_bindings(const Shortcuts& shortcuts);
[[nodiscard]] AppSettings default_app_settings();

// Members in declared order, camelCase keys, every accelerator included.
[[nodiscard]] Json to_json(const Shortcuts& shortcuts);
[[nodiscard]] Json to_json(const AppSettings& settings);

// A record is read from an object (members by name) or an array (members in declared order).
// Every member of AppSettings is required; a missing accelerator takes its default.
template <>
struct JsonReader<Shortcuts> {
  static Result<Shortcuts> read(const Json& v);
};
template <>
struct JsonReader<AppSettings> {
  static Result<AppSettings> read(const Json& v);
};

}  // namespace vorn
