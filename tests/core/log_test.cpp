/*
 * Checks the log file: each line is "[date][time][target][LEVEL] message", the file is kept within
 * kMaxLogFileBytes while the newest line survives, and the file and its directory are private to
 * the owner.
 */
#include "core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace vorn {
namespace {

std::string read_all(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Log, LineFormatAndTheSizeCap) {
  auto dir = std::filesystem::path(testing::TempDir()) / "vorn-log-test";
  // Starts from nothing, so init must create the logs directory itself.
  std::filesystem::remove_all(dir);
  auto file = dir / "logs" / "vorn.log";
  ASSERT_TRUE(log::init(file));
  log::target("app_lib::shortcuts")->warn("Failed to register default shortcut '{}'", "listen");
  auto text = read_all(file);
  EXPECT_TRUE(std::regex_match(
      text,
      std::regex(
          R"(\[\d{4}-\d\d-\d\d\]\[\d\d:\d\d:\d\d\]\[app_lib::shortcuts\]\[WARN\] Failed to register default shortcut 'listen'\n)")))
      << text;

  std::string filler(100, 'x');
  for (int i = 0; i < 600; ++i) log::app()->info("{} {}", i, filler);
  auto size = std::filesystem::file_size(file);
  EXPECT_LE(size, log::kMaxLogFileBytes);
  EXPECT_NE(read_all(file).find("599 "), std::string::npos);
  // Private from the start and after every restart of the file.
  EXPECT_EQ(std::filesystem::status(file).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(std::filesystem::status(dir / "logs").permissions(), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace vorn
