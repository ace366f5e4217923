/*
 * Tests program lookup and the helper's environment. find_program is checked against PATH values
 * set case by case inside a temporary folder made current. helper_environment is checked against
 * variables the test sets itself and restores before comparing.
 */
#include "platform/program_launch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "lib/temp_folder.h"

namespace vorn {
namespace {
namespace fs = std::filesystem;

// Parent folders are created first because the cases nest copies under bin and abs; owner execute
// permission makes each copy a runnable program.
void make_program(const fs::path& path) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << "#!/bin/sh\n";
  fs::permissions(path, fs::perms::owner_all);
}

// A PATH of the test's own, and the current folder, both put back afterwards.
struct LookupFolder : ::testing::Test {
  TempFolder dir;
  // Read when the fixture is built, before any case changes PATH; an unset PATH is saved as empty
  // and put back that way.
  std::string saved_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  fs::path saved_folder = fs::current_path();
  // With the temporary folder current, "." and relative entries such as "bin" reach real copies of
  // the program, so a lookup that honoured them would return a wrong path.
  void SetUp() override { fs::current_path(dir.path()); }
  void TearDown() override {
    fs::current_path(saved_folder);
    ::setenv("PATH", saved_path.c_str(), 1);
  }
};

// The current folder holds a program of the name, as does a relative folder below it: only the absolute
// entry of PATH may answer.
TEST_F(LookupFolder, FindsProgramsOnlyInAbsoluteFoldersOfPath) {
  make_program(dir.path() / "vorn-probe");
  make_program(dir.path() / "bin" / "vorn-probe");
  make_program(dir.path() / "abs" / "vorn-probe");
  const auto absolute = (dir.path() / "abs").string();
  // Empty entries, "." and relative folders, with or without "./" or a trailing slash, must all be
  // skipped; with nothing else on PATH the result is empty.
  const std::pair<std::string, std::optional<fs::path>> cases[] = {
      {".:bin:" + absolute, dir.path() / "abs" / "vorn-probe"},
      {"::./bin:bin/:" + absolute, dir.path() / "abs" / "vorn-probe"},
      {".", std::nullopt},
      {"bin", std::nullopt},
      {"", std::nullopt},
      {":", std::nullopt},
  };
  for (const auto& [path, found] : cases) {
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(find_program("vorn-probe"), found) << "PATH=" << path;
  }
  ::setenv("PATH", absolute.c_str(), 1);
  EXPECT_EQ(find_program("abs/vorn-probe"), std::nullopt);  // a name with a folder is no program name
}

TEST(HelperEnvironment, KeepsWhatSoundFontsAndLocaleNeedAndNothingOfTheApps) {
  const std::pair<const char*, bool> cases[] = {
      {"VORN_DEV_AUTH_TOKEN", false},
      {"VORN_API_URL_DEV", false},
      {"VORN_TEST_DIALOG_ANSWERS", false},
      {"DBUS_SESSION_BUS_ADDRESS", false},
      {"PULSE_SERVER", true},
      {"PULSE_RUNTIME_PATH", true},
      {"XDG_RUNTIME_DIR", true},
      {"HOME", true},
      {"LANG", true},
      {"LC_MESSAGES", true},
      {"PATHX", false},
  };
  // Every name gets the same value so a kept variable shows up as the exact "NAME=value" entry;
  // old values are restored right after helper_environment reads them.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved;
  for (const auto& [name, _] : cases) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    ::setenv(name, "value", 1);
  }
  auto environment = helper_environment();
  for (const auto& [name, value] : saved)
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  // PATHX, a name that only begins like PATH, is expected to be dropped.
  for (const auto& [name, kept] : cases) {
    auto entry = std::string(name) + "=value";
    EXPECT_EQ(std::ranges::find(environment, entry) != environment.end(), kept) << name;
  }
}

}  // namespace
}  // namespace vorn
