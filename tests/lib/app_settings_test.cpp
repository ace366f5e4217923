/*
 * Tests how AppSettings and Shortcuts are read from and written to JSON. They check the compact
 * default record in declared field order and that object, reordered-object and positional-array
 * inputs read the same record. They also pin the exact error message for each kind of bad input,
 * check that missing accelerators fall back to defaults, and check the order and names used by
 * shortcut_bindings. kStored is the base record that with and without copy and change.
 */
#include "lib/app_settings.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// A complete record except for shortcuts, where only listen is given and the rest must come from
// the defaults.
const Json kStored = Json::parse(R"({"audioSource":"mic","qualityMode":"fast","alwaysOnTop":false,"autoDeleteDays":7,
  "enableNotifications":false,"hasSeenTutorial":true,"shortcuts":{"listen":"Alt+L"}})");

Json with(const char* key, Json value) {
  Json record = kStored;
  record[key] = std::move(value);
  return record;
}

Json without(const char* key) {
  Json record = kStored;
  record.erase(key);
  return record;
}

// The array form is read by position, so this helper relies on items() yielding the fields in the
// order the record declares them.
Json seven_values() {
  Json values = Json::array();
  for (const auto& [key, value] : kStored.items()) values.push_back(value);
  return values;
}

// The default shortcut keys are written in camelCase, such as opacityUp, and nested in declared
// order.
TEST(AppSettingsTest, DefaultRecordIsWrittenCompactInDeclaredOrder) {
  EXPECT_EQ(
      to_json(default_app_settings()).dump(),
      R"({"audioSource":"system","qualityMode":"balanced","alwaysOnTop":true,"autoDeleteDays":30,)"
      R"("enableNotifications":true,"hasSeenTutorial":false,"shortcuts":{"listen":"CommandOrControl+Shift+L",)"
      R"("answer":"CommandOrControl+Shift+I","panel":"CommandOrControl+Shift+P","notes":"CommandOrControl+Shift+N",)"
      R"("context":"CommandOrControl+Shift+V","hide":"CommandOrControl+Shift+H","opacity":"CommandOrControl+Shift+O",)"
      R"("opacityUp":"CommandOrControl+Shift+Up","opacityDown":"CommandOrControl+Shift+Down",)"
      R"("suggestion1":"CommandOrControl+1","suggestion2":"CommandOrControl+2","suggestion3":"CommandOrControl+3",)"
      R"("suggestion4":"CommandOrControl+4"}})");
}

TEST(AppSettingsTest, ObjectAndArrayFormsReadTheSameRecord) {
  Json reordered = Json::parse(R"({"shortcuts":{"listen":"Alt+L"},"hasSeenTutorial":true,"extra":[1],
    "enableNotifications":false,"autoDeleteDays":7,"alwaysOnTop":false,"qualityMode":"fast","audioSource":"mic"})");
  // The unknown key "extra" is ignored, and an object's key order does not matter.
  for (const Json& input : std::vector<Json>{kStored, reordered, seven_values()}) {
    auto record = read_json<AppSettings>(input);
    ASSERT_TRUE(record) << input.dump() << ": " << record.error();
    // Expected shortcuts are the full default map with only listen replaced, which shows that
    // omitted accelerators are filled in.
    AppSettings expected{"mic", "fast", false, 7, false, true, default_shortcut_map()};
    expected.shortcuts.listen = "Alt+L";
    EXPECT_EQ(*record, expected) << input.dump();
    EXPECT_EQ(to_json(*record).dump(), to_json(expected).dump());
  }
  // 4294967295 is 2^32 − 1, the largest u32; one more is refused in the cases below.
  auto widest = read_json<AppSettings>(with("autoDeleteDays", 4294967295u));
  ASSERT_TRUE(widest);
  EXPECT_EQ(widest->auto_delete_days, 4294967295u);
}

TEST(AppSettingsTest, UnreadableRecordsNameTheirFault) {
  Json six = seven_values();
  six.erase(6);
  Json eight = seven_values();
  eight.push_back(true);
  Json capital = without("audioSource");
  capital["AudioSource"] = "mic";
  // Both values are wrong, and the reported one is hasSeenTutorial. The error therefore follows
  // the input's written order, not the declared order.
  Json first_bad_in_written_order = Json::parse(R"({"hasSeenTutorial":1,"audioSource":2})");
  // Fourteen entries against the thirteen shortcut fields, giving the "fewer elements" error.
  Json fourteen = Json::array();
  for (int i = 0; i < 14; ++i) fourteen.push_back("A");
  struct Case {
    Json input;
    std::string message;
  } cases[] = {
      {Json::object(), "missing field `audioSource`"},
      {capital, "missing field `audioSource`"},
      {without("hasSeenTutorial"), "missing field `hasSeenTutorial`"},
      {without("shortcuts"), "missing field `shortcuts`"},
      {Json::parse(R"({"audioSource":1})"), "invalid type: integer `1`, expected a string"},
      {first_bad_in_written_order, "invalid type: integer `1`, expected a boolean"},
      {with("alwaysOnTop", "yes"), R"(invalid type: string "yes", expected a boolean)"},
      {with("autoDeleteDays", -1), "invalid value: integer `-1`, expected u32"},
      {with("autoDeleteDays", 4294967296), "invalid value: integer `4294967296`, expected u32"},
      {with("autoDeleteDays", 1.5), "invalid type: floating point `1.5`, expected u32"},
      {with("autoDeleteDays", Json::parse("30.0")), "invalid type: floating point `30.0`, expected u32"},
      {with("autoDeleteDays", "30"), R"(invalid type: string "30", expected u32)"},
      {with("shortcuts", nullptr), "invalid type: null, expected struct Shortcuts"},
      {with("shortcuts", "Alt+L"), R"(invalid type: string "Alt+L", expected struct Shortcuts)"},
      {with("shortcuts", {{"hide", false}}), "invalid type: boolean `false`, expected a string"},
      {with("shortcuts", fourteen), "invalid length 14, expected fewer elements in array"},
      {Json::array(), "invalid length 0, expected struct AppSettings with 7 elements"},
      {six, "invalid length 6, expected struct AppSettings with 7 elements"},
      {eight, "invalid length 8, expected fewer elements in array"},
      {Json::parse(R"([1])"), "invalid type: integer `1`, expected a string"},
      {"x", R"(invalid type: string "x", expected struct AppSettings)"},
      {nullptr, "invalid type: null, expected struct AppSettings"},
      {true, "invalid type: boolean `true`, expected struct AppSettings"},
  };
  // Every case must fail, and the message is compared in full.
  for (const auto& c : cases) {
    auto record = read_json<AppSettings>(c.input);
    ASSERT_FALSE(record) << c.input.dump();
    EXPECT_EQ(record.error(), c.message) << c.input.dump();
  }
}

TEST(AppSettingsTest, MissingAcceleratorsTakeTheirDefaults) {
  auto defaults = default_shortcut_map();
  auto only_listen = defaults;
  only_listen.listen = "Alt+L";
  auto two_in_order = only_listen;
  // The array ["Alt+L", ""] sets listen and answer by position, and an empty accelerator is kept
  // as given rather than defaulted.
  two_in_order.answer = "";
  struct Case {
    Json input;
    Shortcuts expected;
  } cases[] = {
      {Json::object(), defaults},
      {Json::parse(R"({"listen":"Alt+L","Listen":"ignored","unknown":5})"), only_listen},
      {Json::parse(R"(["Alt+L",""])"), two_in_order},
      {to_json(defaults), defaults},
  };
  for (const auto& c : cases) {
    auto read = read_json<Shortcuts>(c.input);
    ASSERT_TRUE(read) << c.input.dump() << ": " << read.error();
    EXPECT_EQ(*read, c.expected) << c.input.dump();
  }
  // One entry per shortcut key, each prefixed with X, so the last two fields read show that every
  // position maps to its own field.
  Json thirteen = Json::array();
  Json keys = to_json(defaults);
  for (const auto& [key, value] : keys.items()) thirteen.push_back("X" + key);
  auto all = read_json<Shortcuts>(thirteen);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->opacity_down, "XopacityDown");
  EXPECT_EQ(all->suggestion4, "Xsuggestion4");
}

// Binding types are snake_case, such as opacity_up, while the stored JSON keys are camelCase. A
// changed accelerator is bound in its usual place.
TEST(AppSettingsTest, AcceleratorsAreBoundUnderTheirTypesInRegistrationOrder) {
  auto shortcuts = default_shortcut_map();
  shortcuts.opacity_up = "Alt+Up";
  std::string listed;
  for (const auto& [type, accelerator] : shortcut_bindings(shortcuts))
    listed += fmt::format("{}={};", type, accelerator);
  EXPECT_EQ(listed,
            "listen=CommandOrControl+Shift+L;answer=CommandOrControl+Shift+I;panel=CommandOrControl+Shift+P;"
            "notes=CommandOrControl+Shift+N;context=CommandOrControl+Shift+V;hide=CommandOrControl+Shift+H;"
            "opacity=CommandOrControl+Shift+O;opacity_up=Alt+Up;opacity_down=CommandOrControl+Shift+Down;"
            "suggestion1=CommandOrControl+1;suggestion2=CommandOrControl+2;suggestion3=CommandOrControl+3;"
            "suggestion4=CommandOrControl+4;");
}

}  // namespace
}  // namespace vorn
