#pragma once
// An application with the account state set up against fakes of the keychain, the opener, the
// deep-link service, the windows and what sign-out ends above the account, and the test backend as the
// base URL.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "account/account_commands.h"
#include "account/auth_state.h"
#include "account/sign_out.h"
#include "fakes/inline_main_thread.h"
#include "fakes/manual_deep_links.h"
#include "fakes/memory_keychain.h"
#include "fakes/recording_events.h"
#include "fakes/recording_opener.h"
#include "fakes/recording_windows.h"
#include "fakes/test_app.h"
#include "servers/test_backend.h"

namespace vorn {

// Records the steps sign-out asks of the layers above the account, answering as the test sets.
struct RecordingSignOutEffects final : SignOutEffects {
  std::vector<std::string> steps;
  Status overlay_answer;
  Status dock_answer;
  Status forget_overlay_memory() override {
    steps.push_back("clear");
    return overlay_answer;
  }
  Status relayout_dock() override {
    steps.push_back("layout");
    return dock_answer;
  }
  void end_live_session() override { steps.push_back("end live session"); }
};

struct AccountTest : testing::Test, TestApp {
  AccountTest() : TestApp(1, 2) {}
  std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  std::shared_ptr<ManualDeepLinks> links = std::make_shared<ManualDeepLinks>();
  std::shared_ptr<RecordingWindows> windows = std::make_shared<RecordingWindows>();
  RecordingSignOutEffects effects;
  test::TestBackend backend;

  void SetUp() override {
    setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
    unsetenv("VORN_DEV_AUTH_TOKEN");
    state.account = std::make_unique<AccountState>(*keychain);
    setup_account(app, *state.account, *links);
  }
  void TearDown() override {
    runtime.shutdown();
    unsetenv("VORN_API_URL_DEV");
  }

  AccountState& account() { return *state.account; }
  SignOutScope sign_out_scope() { return {account(), *windows, effects}; }
  std::optional<std::string> cached() { return **account().token_cache.lock(); }

  // Waits for the async part of a flow: true once `count` events were emitted.
  bool wait_for_events(std::size_t count) {
    for (int i = 0; i < 500 && events.events().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return events.events().size() >= count;
  }
};

}  // namespace vorn
