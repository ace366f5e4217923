/*
 * Checks the native window table against the page's source. Every route that a table entry or the
 * detached note opens must appear as a string literal in the page's route modules. Labels must be
 * distinct, and start-up scripts must carry routes as escaped string literals. page_routes reads
 * the source tree under VORN_SOURCE_DIR while the test runs.
 */
#include "platform/window_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace vorn {
namespace {

namespace fs = std::filesystem;

// Every text literal of the page's route modules (frontend/src/lib/route*.ts, tests aside), as a route:
// without a leading "/" and without what follows a "?".
std::set<std::string> page_routes() {
  std::set<std::string> routes;
  // Matches double-quoted, single-quoted and backtick literals on one line; each match fills
  // exactly one of the three groups.
  const std::regex literal(R"re("([^"\n]*)"|'([^'\n]*)'|`([^`\n]*)`)re");
  for (const auto& entry : fs::directory_iterator(fs::path(VORN_SOURCE_DIR) / "frontend/src/lib")) {
    auto name = entry.path().filename().string();
    if (!name.starts_with("route") || name.find(".test.") != std::string::npos) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    auto source = text.str();
    for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
      // Takes whichever group matched. For example, "/listen?x=1" is stored as listen.
      std::string value = (*it)[1].matched ? (*it)[1] : (*it)[2].matched ? (*it)[2] : (*it)[3];
      if (value.starts_with("/")) value.erase(0, 1);
      routes.insert(value.substr(0, value.find('?')));
    }
  }
  return routes;
}

TEST(WindowTable, EveryRouteTheNativeSideOpensIsARouteOfThePage) {
  auto routes = page_routes();
  // An empty set would mean no route module was read, and then every check below would pass
  // without testing anything.
  ASSERT_FALSE(routes.empty()) << "no route module under frontend/src/lib";
  for (const auto& window : kWindowTable) {
    // Entries with an empty route open no page route and are skipped.
    if (!window.route.empty()) {
      EXPECT_TRUE(routes.contains(std::string(window.route))) << window.label;
    }
  }
  EXPECT_TRUE(routes.contains(std::string(kDetachedNoteRoute)));
}

// Each route ends up inside a double-quoted literal. Double quotes and newlines are escaped,
// single quotes and </script> are left as they are, and an invalid byte becomes U+FFFD, so none of
// these routes can close the literal early.
TEST(WindowTable, StartUpScriptsCarryEveryValueAsAStringLiteral) {
  const std::pair<std::string, std::string> cases[] = {
      {"listen", R"(window.location.hash = "#/listen";)"},
      {"x'; alert(1); '", R"(window.location.hash = "#/x'; alert(1); '";)"},
      {"x\"; alert(1); \"", R"(window.location.hash = "#/x\"; alert(1); \"";)"},
      {"a\nb</script>", R"(window.location.hash = "#/a\nb</script>";)"},
      {"\xff", "window.location.hash = \"#/\xef\xbf\xbd\";"},
  };
  for (const auto& [route, script] : cases) EXPECT_EQ(route_script(route), script) << route;
}

// No table label may begin with kDetachedNotePrefix, and panel and plain windows must have a
// non-zero area.
TEST(WindowTable, LabelsAreDistinctAndNativeBuiltWindowsHaveASize) {
  std::set<std::string_view> labels;
  for (const auto& window : kWindowTable) {
    EXPECT_TRUE(labels.insert(window.label).second) << window.label;
    EXPECT_FALSE(window.label.starts_with(kDetachedNotePrefix)) << window.label;
    if (window.kind == WindowKind::panel || window.kind == WindowKind::plain) {
      EXPECT_GT(window.size.width * window.size.height, 0) << window.label;
    }
  }
}

}  // namespace
}  // namespace vorn
