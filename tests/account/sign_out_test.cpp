/*
 * Tests sign_out against recording windows and recording sign-out effects. The fixture opens
 * visible windows by label and clears the window log, so each test sees only what sign-out did.
 * The window log, effect steps, recorded events, cache and keychain show the order. Working
 * windows are hidden and detached notes closed. The overlay record is cleared before the dock is
 * laid out again and the live session ended, and the signed-out event comes last. Each failing
 * step tested returns its own text, stops what follows, and leaves earlier steps done.
 */
#include "account/sign_out.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "account/sign_in_flow.h"
#include "account/sign_out_windows.h"
#include "account/token_store.h"
#include "account_fixture.h"
#include "fakes/recording_windows.h"

namespace vorn {
namespace {

struct SignOutTest : AccountTest {
  // Creates each window visible, then clears the log so creation does not appear in the sign-out
  // checks.
  void open(std::initializer_list<const char*> labels) {
    for (const char* label : labels) ASSERT_TRUE(windows->create({.label = label, .visible = true}));
    windows->clear_log();
  }
  // Keeps only the visibility reports, leaving out the signed-out event.
  std::vector<RecordedEvent> visibility_reports() {
    std::vector<RecordedEvent> out;
    for (auto& e : events.events())
      if (e.name == "window-visibility-changed") out.push_back(e);
    return out;
  }
};

// With only main open there is no window call at all, one signed-out event, and both cache and
// keychain are emptied.
TEST_F(SignOutTest, WithOnlyMainOpenNothingIsHiddenAndTheTokenGoes) {
  open({"main"});
  ASSERT_TRUE(save_token(account(), "t"));
  ASSERT_TRUE(sign_out(app, sign_out_scope()));
  EXPECT_TRUE(windows->log().empty());
  EXPECT_EQ(events.names(), std::vector<std::string>{kSignedOut});
  EXPECT_EQ(cached(), std::nullopt);
  EXPECT_FALSE(keychain->item);
}

TEST_F(SignOutTest, HidesWorkingWindowsInOrderReportingAllButHelp) {
  open({"main", "help", "notes", "listen", "input"});
  ASSERT_TRUE(windows->hide("input"));  // hidden already: hidden and reported again
  windows->clear_log();
  ASSERT_TRUE(sign_out(app, sign_out_scope()));
  // listen, input and notes are hidden in that order, then help, and main stays visible. Every
  // report goes to main, and help is hidden without one.
  EXPECT_EQ(windows->log(), (std::vector<std::string>{"hide listen", "hide input", "hide notes", "hide help"}));
  auto reports = visibility_reports();
  ASSERT_EQ(reports.size(), 3u);
  const char* expected[] = {"listen", "input", "notes"};
  for (std::size_t i = 0; i < reports.size(); ++i) {
    EXPECT_EQ(reports[i].window, "main");
    EXPECT_EQ(reports[i].payload, (Json{{"window", expected[i]}, {"visible", false}}));
  }
  EXPECT_EQ(events.names().back(), kSignedOut);
  EXPECT_TRUE(windows->is_visible("main").value());
}

TEST_F(SignOutTest, LaysOutTheDockAgainAndFailsWithItsText) {
  open({"main"});
  // Counts layout steps to show that each sign-out lays out the dock once.
  auto layouts = [&] { return std::ranges::count(effects.steps, std::string("layout")); };
  ASSERT_TRUE(save_token(account(), "t"));
  ASSERT_TRUE(sign_out(app, sign_out_scope()));
  EXPECT_EQ(layouts(), 1);
  // The dock's error text is returned unchanged as the sign-out error.
  effects.dock_answer = fail("main window not found");
  ASSERT_TRUE(save_token(account(), "t"));
  auto second = sign_out(app, sign_out_scope());
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "main window not found");
  EXPECT_EQ(layouts(), 2);
}

TEST_F(SignOutTest, ForgetsTheOverlayRecordBeforeTheDockAndStopsOnItsFailure) {
  open({"main", "listen"});
  ASSERT_TRUE(save_token(account(), "t"));
  ASSERT_TRUE(sign_out(app, sign_out_scope()));
  EXPECT_EQ(effects.steps, (std::vector<std::string>{"clear", "layout", "end live session"}));
  // Nothing is shown again by forgetting.
  EXPECT_FALSE(windows->is_visible("listen").value());

  // When clearing the overlay record fails, neither layout nor session end follows, and the cached
  // token stays.
  effects.overlay_answer = fail("poisoned lock: another task failed inside");
  effects.steps.clear();
  events.clear();
  ASSERT_TRUE(save_token(account(), "t"));
  auto second = sign_out(app, sign_out_scope());
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error(), "poisoned lock: another task failed inside");
  EXPECT_EQ(effects.steps, std::vector<std::string>{"clear"});
  EXPECT_EQ(cached(), "t");
}

TEST_F(SignOutTest, ClosesEveryDetachedNoteAndNothingElse) {
  // Every label starting with detached-note- is closed, even with nothing after the prefix.
  // detached-notes and note-detached-2 stay, and closing sends no visibility report.
  open({"main", "detached-note-1", "detached-note-abc", "detached-note-", "detached-notes", "note-detached-2"});
  ASSERT_TRUE(sign_out(app, sign_out_scope()));
  EXPECT_EQ(windows->labels(), (std::vector<std::string>{"detached-notes", "main", "note-detached-2"}));
  EXPECT_TRUE(visibility_reports().empty());
}

TEST_F(SignOutTest, SigningOutTwiceSucceedsBothTimes) {
  open({"main", "panel", "detached-note-1"});
  ASSERT_TRUE(save_token(account(), "t"));
  ASSERT_TRUE(sign_out(app, sign_out_scope()));
  // The second sign-out finds no token, still succeeds and sends its own event.
  ASSERT_TRUE(sign_out(app, sign_out_scope()));
  auto names = events.names();
  EXPECT_EQ(std::count(names.begin(), names.end(), std::string(kSignedOut)), 2);
  EXPECT_EQ(visibility_reports().size(), 2u);  // "panel" exists both times
}

TEST_F(SignOutTest, AKeychainFailureStopsBeforeTheEventAndKeepsTheToken) {
  open({"main", "listen"});
  ASSERT_TRUE(save_token(account(), "t"));
  keychain->delete_error = "locked";
  auto result = sign_out(app, sign_out_scope());
  ASSERT_FALSE(result);
  // The failing delete's text is returned with the French prefix. Hiding listen already happened,
  // so its report is the only event.
  EXPECT_EQ(result.error(), "Impossible d'effacer le token du trousseau: locked");
  EXPECT_EQ(cached(), "t");
  EXPECT_FALSE(windows->is_visible("listen").value());  // the steps before it stay done
  EXPECT_EQ(events.names(), std::vector<std::string>{"window-visibility-changed"});
}

}  // namespace
}  // namespace vorn
