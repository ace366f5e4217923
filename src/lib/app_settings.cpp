/*
 * Converts app settings and keyboard shortcuts between their records and JSON, and supplies their
 * defaults. Two tables drive this: the shortcut table pairs each JSON key with a Shortcuts field,
 * its default binding and its action type, and the settings table pairs each key with a reader
 * that fills one AppSettings field. Reading accepts either an object keyed by name or an array in
 * table order.
 */
#include "lib/app_settings.h"

#include <array>
#include <string_view>

namespace vorn {

namespace {

struct ShortcutMember {
  std::string_view key;
  std::string Shortcuts::*field;
  std::string_view fallback;
  std::string_view type;
};

// Table order is the positional order for array input and the order that shortcut_bindings
// returns, whose size of 13 must match this table.
constexpr std::array<ShortcutMember, 13> kShortcutMembers{{
    {"listen", &Shortcuts::listen, "CommandOrControl+Shift+L", "listen"},
    {"answer", &Shortcuts::answer, "CommandOrControl+Shift+I", "answer"},
    {"panel", &Shortcuts::panel, "CommandOrControl+Shift+P", "panel"},
    {"notes", &Shortcuts::notes, "CommandOrControl+Shift+N", "notes"},
    {"context", &Shortcuts::context, "CommandOrControl+Shift+V", "context"},
    {"hide", &Shortcuts::hide, "CommandOrControl+Shift+H", "hide"},
    {"opacity", &Shortcuts::opacity, "CommandOrControl+Shift+O", "opacity"},
    {"opacityUp", &Shortcuts::opacity_up, "CommandOrControl+Shift+Up", "opacity_up"},
    {"opacityDown", &Shortcuts::opacity_down, "CommandOrControl+Shift+Down", "opacity_down"},
    {"suggestion1", &Shortcuts::suggestion1, "CommandOrControl+1", "suggestion1"},
    {"suggestion2", &Shortcuts::suggestion2, "CommandOrControl+2", "suggestion2"},
    {"suggestion3", &Shortcuts::suggestion3, "CommandOrControl+3", "suggestion3"},
    {"suggestion4", &Shortcuts::suggestion4, "CommandOrControl+4", "suggestion4"},
}};

// Reads one member of AppSettings from its JSON value into the record.
using MemberReader = Status (*)(AppSettings&, const Json&);

// One instantiation per field lets the table hold plain function pointers; a read error is passed
// on unchanged and leaves the field as it was.
template <class T, T AppSettings::*Field>
Status read_member(AppSettings& record, const Json& value) {
  auto read = read_json<T>(value);
  if (!read) return std::unexpected(read.error());
  record.*Field = std::move(*read);
  return {};
}

struct SettingsMember {
  std::string_view key;
  MemberReader read;
};

// Order matters for array input, where element i is read by entry i.
constexpr std::array<SettingsMember, 7> kSettingsMembers{{
    {"audioSource", &read_member<std::string, &AppSettings::audio_source>},
    {"qualityMode", &read_member<std::string, &AppSettings::quality_mode>},
    {"alwaysOnTop", &read_member<bool, &AppSettings::always_on_top>},
    {"autoDeleteDays", &read_member<std::uint32_t, &AppSettings::auto_delete_days>},
    {"enableNotifications", &read_member<bool, &AppSettings::enable_notifications>},
    {"hasSeenTutorial", &read_member<bool, &AppSettings::has_seen_tutorial>},
    {"shortcuts", &read_member<Shortcuts, &AppSettings::shortcuts>},
}};

constexpr std::string_view kFewerElements = "fewer elements in array";

Result<AppSettings> read_settings_object(const Json& v) {
  AppSettings record;
  // Keys that are not in the table are ignored.
  std::array<bool, kSettingsMembers.size()> seen{};
  // Members are taken in the order they were written, so the first bad one met is reported.
  for (const auto& [key, value] : v.items()) {
    for (std::size_t i = 0; i < kSettingsMembers.size(); ++i) {
      if (kSettingsMembers[i].key != key) continue;
      VORN_TRY_VOID(kSettingsMembers[i].read(record, value));
      seen[i] = true;
    }
  }
  // Only after the whole pass is the first member in table order that never appeared reported as
  // missing, so an object with both a bad value and a missing member reports the bad value.
  for (std::size_t i = 0; i < kSettingsMembers.size(); ++i)
    if (!seen[i]) return fail(missing_field(kSettingsMembers[i].key));
  return record;
}

Result<AppSettings> read_settings_array(const Json& v) {
  AppSettings record;
  for (std::size_t i = 0; i < kSettingsMembers.size(); ++i) {
    // Elements are read in order, so with 3 elements a bad one at index 1 is reported; when all
    // three read cleanly, length 3 is reported.
    if (i >= v.size()) return fail(invalid_length(i, "struct AppSettings with 7 elements"));
    VORN_TRY_VOID(kSettingsMembers[i].read(record, v[i]));
  }
  // Extra elements fail only after all 7 have been read cleanly.
  if (v.size() > kSettingsMembers.size()) return fail(invalid_length(v.size(), kFewerElements));
  return record;
}

}  // namespace

Shortcuts default_shortcut_map() {
  Shortcuts shortcuts;
  // Defaults come from the same table, so a shortcut added there gets its default here too.
  for (const auto& member : kShortcutMembers) shortcuts.*member.field = std::string(member.fallback);
  return shortcuts;
}

AppSettings default_app_settings() {
  return AppSettings{.audio_source = "system",
                     .quality_mode = "balanced",
                     .always_on_top = true,
                     .auto_delete_days = 30,
                     .enable_notifications = true,
                     .has_seen_tutorial = false,
                     .shortcuts = default_shortcut_map()};
}

std::array<ShortcutBinding, 13> shortcut_bindings(const Shortcuts& shortcuts) {
  std::array<ShortcutBinding, 13> bindings;
  for (std::size_t i = 0; i < kShortcutMembers.size(); ++i)
    bindings[i] = {kShortcutMembers[i].type, shortcuts.*kShortcutMembers[i].field};
  return bindings;
}

Json to_json(const Shortcuts& shortcuts) {
  Json out = Json::object();
  for (const auto& member : kShortcutMembers) out[member.key] = shortcuts.*member.field;
  return out;
}

Json to_json(const AppSettings& settings) {
  return Json{{"audioSource", settings.audio_source},
              {"qualityMode", settings.quality_mode},
              {"alwaysOnTop", settings.always_on_top},
              {"autoDeleteDays", settings.auto_delete_days},
              {"enableNotifications", settings.enable_notifications},
              {"hasSeenTutorial", settings.has_seen_tutorial},
              {"shortcuts", to_json(settings.shortcuts)}};
}

Result<Shortcuts> JsonReader<Shortcuts>::read(const Json& v) {
  // Unlike AppSettings, reading starts from the defaults: missing keys keep their default bindings
  // and unknown keys are ignored.
  Shortcuts shortcuts = default_shortcut_map();
  if (v.is_object()) {
    for (const auto& [key, value] : v.items()) {
      for (const auto& member : kShortcutMembers)
        if (member.key == key) shortcuts.*member.field = VORN_TRY(read_json<std::string>(value));
    }
    return shortcuts;
  }
  if (v.is_array()) {
    // A shorter array fills the leading fields in table order, so two elements set listen and
    // answer and leave the rest at their defaults; a longer array fails, but only after all 13
    // have been read.
    for (std::size_t i = 0; i < v.size() && i < kShortcutMembers.size(); ++i)
      shortcuts.*kShortcutMembers[i].field = VORN_TRY(read_json<std::string>(v[i]));
    if (v.size() > kShortcutMembers.size()) return fail(invalid_length(v.size(), kFewerElements));
    return shortcuts;
  }
  return fail(invalid_type(v, "struct Shortcuts"));
}

Result<AppSettings> JsonReader<AppSettings>::read(const Json& v) {
  if (v.is_object()) return read_settings_object(v);
  if (v.is_array()) return read_settings_array(v);
  // Any other JSON type, null included, is rejected.
  return fail(invalid_type(v, "struct AppSettings"));
}

}  // namespace vorn
