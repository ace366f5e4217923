/*
 * Tests the app-level commands through the real dispatcher, with a RecordingOpener and a
 * microphone fixed to usable. They cover the version, platform and app info answers and the filter
 * that decides which URLs open_external passes to the opener. They also cover argument and opener
 * errors reaching the page, and quit flagging the main loop. Each call waits for the command's one
 * reply.
 */
#include "lib/app_commands.h"

#include <gtest/gtest.h>

#include "config/build_settings.h"
#include "core/dispatcher.h"
#include "fakes/fixed_microphone.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_opener.h"
#include "fakes/test_app.h"
namespace vorn {
namespace {

struct AppCommandsTest : testing::Test, TestApp {
  // Registers in the body because opener and microphone are members, and members are initialized
  // only after the TestApp base.
  AppCommandsTest() : TestApp(1, 1) { register_app_commands(dispatcher, *opener, microphone, state.settings_files); }
  Result<Json> call(const char* name, Json args = Json::object()) { return call_command(dispatcher, name, args); }
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  FixedMicrophone microphone{true};
};

TEST_F(AppCommandsTest, VersionPlatformAndAppInfo) {
  EXPECT_EQ(call("get_version").value(), "1.1.2");
  EXPECT_EQ(call("get_platform").value(), "linux");
  EXPECT_EQ(call("get_app_info").value().dump(),
            fmt::format(R"({{"arch":"{}","platform":"linux","version":"1.1.2"}})", kTargetArch));
  EXPECT_FALSE(kTargetArch.empty());
}

TEST_F(AppCommandsTest, OnlyAbsoluteWebAndMailAddressesReachTheOpener) {
  const char* accepted[] = {"https://example.com",
                            "http://example.com/a/b?q=1&r=%20#top",
                            "HTTPS://Example.COM",
                            "http://[::1]:8080/",
                            "https://user@host.example:443",
                            "mailto:someone@example.com",
                            "mailto:a@b.example?subject=Hi%20there",
                            "https://example.com/caf\xc3\xa9"};
  // Each accepted URL answers null and is handed to the opener.
  for (const char* url : accepted) EXPECT_EQ(call("open_external", {{"url", url}}).value(), nullptr) << url;
  // The opener gets each string unchanged, including the upper-case scheme, the bracketed IPv6
  // host and the raw UTF-8 bytes, in call order.
  EXPECT_EQ(opener->opened, std::vector<std::string>(std::begin(accepted), std::end(accepted)));

  // Covers an empty string, a missing scheme, other schemes, a malformed authority or port,
  // embedded or surrounding whitespace, an empty mailto and a leading character before the scheme.
  const char* refused[] = {"",
                           "example.com",
                           "//example.com",
                           "file:///etc/passwd",
                           "javascript:alert(1)",
                           "ftp://example.com",
                           "vorn://auth?token=x",
                           "http:/example.com",
                           "http://",
                           "https:///path",
                           "http://host:abc/",
                           "http://[::1",
                           "https://a b.example",
                           "https://example.com\n",
                           " https://example.com",
                           "mailto:",
                           "-https://example.com",
                           "x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"};
  for (const char* url : refused) {
    auto answer = call("open_external", {{"url", url}});
    ASSERT_FALSE(answer) << url;
    // Only the prefix is checked here because the message quotes each URL; one full message is
    // pinned below.
    EXPECT_TRUE(answer.error().starts_with("Refused to open")) << answer.error();
  }
  EXPECT_EQ(call("open_external", {{"url", "file:///etc/passwd"}}).error(),
            R"(Refused to open "file:///etc/passwd": only absolute http, https and mailto URLs can be opened)");
  // The count still equals the accepted list, so no refused URL reached the opener.
  EXPECT_EQ(opener->opened.size(), std::size(accepted));
}

TEST_F(AppCommandsTest, OpenExternalFailuresReachThePage) {
  // Argument errors name the argument and the command, and are raised before the opener is
  // involved.
  EXPECT_EQ(call("open_external").error(),
            "invalid args `url` for command `open_external`: command open_external missing required key url");
  EXPECT_EQ(call("open_external", {{"url", 5}}).error(),
            "invalid args `url` for command `open_external`: invalid type: integer `5`, expected a string");
  EXPECT_TRUE(opener->opened.empty());
  // The opener's own failure text reaches the page unchanged.
  opener->error = "Failed to launch the browser: no handler";
  EXPECT_EQ(call("open_external", {{"url", "https://example.com"}}).error(),
            "Failed to launch the browser: no handler");
}

// The process itself ends after the loop, through the shutdown steps (tests/e2e/quit.e2e.mjs).
TEST_F(AppCommandsTest, QuitEndsTheMainLoop) {
  // quit answers null and only sets the fake main thread's flag; the loop itself is not run here.
  EXPECT_EQ(call("quit").value(), nullptr);
  EXPECT_TRUE(main.quit_requested);
}

}  // namespace
}  // namespace vorn
