/*
 * Sets app-only VORN_ variables plus a sound server and a locale variable, spawns /usr/bin/env
 * through spawn_helper, reads everything the child prints, and checks which of those variables
 * reached the child.
 */
#include "realtime/helper_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vorn {
namespace {

// Reads until end of file and appends each chunk; a read interrupted by a signal is retried, and
// any other error ends the loop with what was read so far.
std::string read_to_end(int fd) {
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;)
    if (n > 0)
      out.append(buffer, static_cast<std::size_t>(n));
    else if (errno != EINTR)
      break;
  return out;
}

TEST(HelperProcess, TheHelperSeesTheSoundServerAndLocaleButNotTheAppsSecrets) {
  ::setenv("VORN_DEV_AUTH_TOKEN", "dev-token-for-the-app-only", 1);
  ::setenv("VORN_API_URL_DEV", "http://127.0.0.1:9/", 1);
  ::setenv("PULSE_SERVER", "unix:/tmp/vorn-test-pulse/native", 1);
  ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
  auto spawned = spawn_helper("/usr/bin/env", {});
  ASSERT_TRUE(spawned) << spawned.error();
  // A leading newline is added so that every variable, including the first one env prints, can be
  // matched by searching for a newline before its name.
  auto seen = "\n" + read_to_end(spawned->stdout_fd.get());
  spawned->child->reap();
  ::unsetenv("VORN_DEV_AUTH_TOKEN");
  ::unsetenv("VORN_API_URL_DEV");

  // No variable whose name starts with VORN_ may appear, while the sound server and locale must
  // arrive with their values unchanged.
  EXPECT_EQ(seen.find("\nVORN_"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nPULSE_SERVER=unix:/tmp/vorn-test-pulse/native\n"), std::string::npos) << seen;
  EXPECT_NE(seen.find("\nLC_ALL=fr_FR.UTF-8\n"), std::string::npos) << seen;
}

}  // namespace
}  // namespace vorn
