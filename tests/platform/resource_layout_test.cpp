// The built and the installed app find their helpers where they look for them, and the helpers run.
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "lib/temp_folder.h"
#include "platform/resource_path.h"
#include "realtime/system_audio.h"

namespace vorn {
namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string out;
};

// A command's standard output and exit status; its standard error goes with it into the output.
Ran run(const std::string& command) {
  Ran ran;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return ran;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) ran.out.append(buffer, n);
  int status = ::pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

void expect_helper_answers(const fs::path& helper) {
  auto ran = run(helper.string() + " --help");
  EXPECT_EQ(ran.status, 0) << ran.out;
  EXPECT_TRUE(ran.out.starts_with("usage: audiotee --sample-rate RATE\n")) << ran.out;
}

TEST(ResourceLayoutTest, TheBuiltAppFindsItsHelperBesideIt) {
  const fs::path app = VORN_APP_PATH;
  auto helper = resource_path_in(app.parent_path(), kAudioteeResource);
  ASSERT_TRUE(helper) << helper.error();
  EXPECT_EQ(*helper, app.parent_path() / "native-bin" / "audiotee");
  expect_helper_answers(*helper);
}

TEST(ResourceLayoutTest, TheInstalledAppFindsItsHelperUnderLib) {
  TempFolder prefix;
  auto installed = run(
      fmt::format("'{}' --install '{}' --prefix '{}'", VORN_CMAKE_COMMAND, VORN_BUILD_FOLDER, prefix.path().string()));
  ASSERT_EQ(installed.status, 0) << installed.out;
  const fs::path bin = prefix.path() / "bin";
  ASSERT_TRUE(fs::is_regular_file(bin / "vorn"));
  auto helper = resource_path_in(bin, kAudioteeResource);
  ASSERT_TRUE(helper) << helper.error();
  EXPECT_EQ(*helper, prefix.path() / "lib" / "vorn" / "native-bin" / "audiotee");
  expect_helper_answers(*helper);
}

}  // namespace
}  // namespace vorn
