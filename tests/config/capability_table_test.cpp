/*
 * Checks the fixed capability table in two ways. First, an operation is allowed only from a local
 * page, and only when the table grants it, some operations only when the caller's window is the
 * target. Second, the set of operations equals the set parsed out of the frontend's
 * shellPermissions.ts, so the page's mock transport and the app refuse the same calls.
 */
#include "config/capability_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace vorn {
namespace {

TEST(CapabilityTable, AdmitsGrantedOperationsOnlyForLocalPages) {
  struct Case {
    const char* operation;
    PageOrigin origin;
    const char* caller;
    const char* target;
    bool allowed;
  };
  // Names are matched exactly: an empty operation or a trailing space is refused.
  const Case cases[] = {
      {"plugin:window|set_size", PageOrigin::local, "main", "main", true},
      {"plugin:window|set_size", PageOrigin::local, "detached-note-42", "detached-note-42", true},
      {"plugin:window|outer_position", PageOrigin::local, "listen-rail", "listen", true},  // another window
      {"plugin:event|emit_to", PageOrigin::local, "main", "main", true},
      {"plugin:dialog|open", PageOrigin::local, "panel", "panel", true},
      {"plugin:process|restart", PageOrigin::local, "main", "main", true},
      {"plugin:menu|set_as_windows_menu_for_nsapp", PageOrigin::local, "main", "main", true},
      // Granted for the caller's own window only.
      {"plugin:window|close", PageOrigin::local, "panel", "panel", true},
      {"plugin:window|close", PageOrigin::local, "panel", "main", false},
      {"plugin:window|set_ignore_cursor_events", PageOrigin::local, "listen", "listen", true},
      {"plugin:window|set_focusable", PageOrigin::local, "listen", "listen-rail", false},
      // Not granted at all.
      {"plugin:window|set_focus", PageOrigin::local, "main", "main", false},
      {"plugin:window|set_always_on_top", PageOrigin::local, "main", "main", false},
      {"plugin:process|exit", PageOrigin::local, "main", "main", false},
      {"plugin:store|set", PageOrigin::local, "main", "main", false},
      {"plugin:opener|open_url", PageOrigin::local, "main", "main", false},
      {"plugin:dialog|save", PageOrigin::local, "main", "main", false},
      {"plugin:dialog|message", PageOrigin::local, "main", "main", false},
      {"plugin:window|", PageOrigin::local, "main", "main", false},
      {"plugin:window|set_size ", PageOrigin::local, "main", "main", false},
      // A remote page gets nothing, not even what its window is granted.
      {"plugin:window|set_size", PageOrigin::remote, "main", "main", false},
      {"plugin:window|close", PageOrigin::remote, "main", "main", false},
  };
  const auto& table = CapabilityTable::fixed();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.operation << " from " << c.caller << " on " << c.target);
    auto checked = table.check(c.operation, c.origin, c.caller, c.target);
    // ASSERT stops the loop at the first wrong answer, and SCOPED_TRACE names the case that
    // failed.
    ASSERT_EQ(checked.has_value(), c.allowed);
    if (!c.allowed) {
      // Every refusal carries the same text, built from the operation name.
      EXPECT_EQ(checked.error(), "Command " + std::string(c.operation) + " not allowed by ACL");
    }
  }
}

// The page's mock transport refuses what the app refuses: both tables name the same operations.
TEST(CapabilityTable, MatchesThePagesTable) {
  // VORN_SOURCE_DIR locates the frontend source in the checkout.
  std::ifstream in(VORN_SOURCE_DIR "/frontend/src/bridge/shellPermissions.ts");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  std::string source = text.str();
  std::set<std::string> page;
  // The granted groups come before this declaration and the own-window list after it. If the
  // marker is missing, the assert fails.
  auto granted_end = source.find("const OWN_WINDOW_ONLY");
  ASSERT_NE(granted_end, std::string::npos);
  // Matches lists such as `window: ["set_size", "close"]`, which give plugin:window|set_size and
  // plugin:window|close.
  std::regex group(R"(([a-z_]+): \[([^\]]*)\])");
  std::regex name(R"re("([a-z_]+)")re");
  auto granted = source.substr(0, granted_end);
  for (std::sregex_iterator g(granted.begin(), granted.end(), group), end; g != end; ++g) {
    std::string ops = (*g)[2];
    for (std::sregex_iterator n(ops.begin(), ops.end(), name); n != end; ++n)
      page.insert("plugin:" + (*g)[1].str() + "|" + (*n)[1].str());
  }
  // The own-window list runs from the marker to the first ';' after it. Each quoted name in it is
  // a window operation.
  auto own = source.substr(granted_end, source.find(';', granted_end) - granted_end);
  for (std::sregex_iterator n(own.begin(), own.end(), name), end; n != end; ++n)
    page.insert("plugin:window|" + (*n)[1].str());

  auto native = CapabilityTable::fixed().operations();
  // The set comparison ignores order and duplicates. The size check below catches duplicates in
  // the native list.
  EXPECT_EQ(std::set<std::string>(native.begin(), native.end()), page);
  EXPECT_EQ(native.size(), 103u);  // the shell's 100 and the three own-window operations
}

}  // namespace
}  // namespace vorn
