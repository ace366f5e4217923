#include "platform/accelerator.h"

#include <gtest/gtest.h>

#include "lib/app_settings.h"

namespace vorn {
namespace {

struct Conversion {
  const char* accelerator;
  std::uint8_t modifiers;
  const char* key;
};

TEST(Accelerator, ConvertsEveryDefaultAndOtherSpellings) {
  const std::vector<Conversion> cases{
      {"CommandOrControl+Shift+L", kControl | kShift, "l"},
      {"CommandOrControl+Shift+I", kControl | kShift, "i"},
      {"CommandOrControl+Shift+P", kControl | kShift, "p"},
      {"CommandOrControl+Shift+N", kControl | kShift, "n"},
      {"CommandOrControl+Shift+V", kControl | kShift, "v"},
      {"CommandOrControl+Shift+H", kControl | kShift, "h"},
      {"CommandOrControl+Shift+O", kControl | kShift, "o"},
      {"CommandOrControl+Shift+Up", kControl | kShift, "Up"},
      {"CommandOrControl+Shift+Down", kControl | kShift, "Down"},
      {"CommandOrControl+1", kControl, "1"},
      {"CommandOrControl+2", kControl, "2"},
      {"CommandOrControl+3", kControl, "3"},
      {"CommandOrControl+4", kControl, "4"},
      {"commandorcontrol+shift+l", kControl | kShift, "l"},
      {"CmdOrCtrl+Alt+Space", kControl | kAlt, "space"},
      {" Ctrl + Shift + l ", kControl | kShift, "l"},
      {"Super+E", kSuper, "e"},
      {"Meta+E", kSuper, "e"},
      {"Command+E", kSuper, "e"},
      {"Control+Super+E", kControl | kSuper, "e"},
      {"Option+F12", kAlt, "F12"},
      {"AltGr+A", kAltGr, "a"},
      {"Shift+F24", kShift, "F24"},
      {"Alt+PageUp", kAlt, "Prior"},
      {"Ctrl+Plus", kControl, "plus"},
      {"Ctrl+-", kControl, "minus"},
      {"Ctrl+num5", kControl, "KP_5"},
      {"Escape", 0, "Escape"},
      {"Ctrl+Ctrl+K", kControl, "k"},
  };
  for (const auto& c : cases) {
    auto combo = parse_accelerator(c.accelerator);
    ASSERT_TRUE(combo) << c.accelerator << ": " << combo.error();
    EXPECT_EQ(combo->modifiers, c.modifiers) << c.accelerator;
    EXPECT_EQ(combo->key, c.key) << c.accelerator;
  }
}

TEST(Accelerator, SameCombinationWhateverTheSpelling) {
  EXPECT_EQ(*parse_accelerator("CommandOrControl+Shift+L"), *parse_accelerator("shift+ctrl+l"));
  EXPECT_NE(*parse_accelerator("CommandOrControl+Shift+L"), *parse_accelerator("Super+Shift+L"));
}

TEST(Accelerator, RefusesInvalidStrings) {
  const std::vector<std::pair<const char*, const char*>> cases{
      {"", "empty part"},
      {"   ", "empty part"},
      {"CommandOrControl+", "empty part"},
      {"CommandOrControl++", "empty part"},
      {"+L", "empty part"},
      {"CommandOrControl+Shift", "no key"},
      {"Ctrl+A+B", "more than one key"},
      {"L+Shift", "modifier \"Shift\" after the key"},
      {"Ctrl+Hyper+L", "unknown key \"Hyper\""},
      {"Ctrl+F0", "unknown key \"F0\""},
      {"Ctrl+F25", "unknown key \"F25\""},
      {"Ctrl+é", "unknown key"},
      {"Ctrl+!", "unknown key \"!\""},
  };
  for (const auto& [accelerator, reason] : cases) {
    auto combo = parse_accelerator(accelerator);
    ASSERT_FALSE(combo) << accelerator;
    EXPECT_NE(combo.error().find(reason), std::string::npos) << accelerator << ": " << combo.error();
    EXPECT_NE(combo.error().find(fmt::format("\"{}\"", accelerator)), std::string::npos) << combo.error();
  }
}

}  // namespace
}  // namespace vorn
