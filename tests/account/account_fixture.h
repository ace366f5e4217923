#pragma once
// An application with the account state set up against fakes of the keychain, the opener and the
// deep-link service, and the test backend as the base URL.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "account/account_commands.h"
#include "account/auth_state.h"
#include "fakes/inline_main_thread.h"
#include "fakes/manual_deep_links.h"
#include "fakes/memory_keychain.h"
#include "fakes/recording_events.h"
#include "fakes/recording_opener.h"
#include "fakes/test_app.h"
#include "servers/test_backend.h"

namespace vorn {

struct AccountTest : testing::Test, TestApp {
  AccountTest() : TestApp(1, 2) {}
  std::shared_ptr<MemoryKeychain> keychain = std::make_shared<MemoryKeychain>();
  std::shared_ptr<RecordingOpener> opener = std::make_shared<RecordingOpener>();
  std::shared_ptr<ManualDeepLinks> links = std::make_shared<ManualDeepLinks>();
  test::TestBackend backend;

  void SetUp() override {
    setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
    unsetenv("VORN_DEV_AUTH_TOKEN");
    app.state.manage<Keychain>(keychain);
    app.state.manage<UrlOpener>(opener);
    app.state.manage<DeepLinkService>(links);
    setup_account(app);
  }
  void TearDown() override {
    runtime.shutdown();
    unsetenv("VORN_API_URL_DEV");
  }

  std::optional<std::string> cached() { return **lookup_auth_token_cache(app).lock(); }

  // Waits for the async part of a flow: true once `count` events were emitted.
  bool wait_for_events(std::size_t count) {
    for (int i = 0; i < 500 && events.events().size() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return events.events().size() >= count;
  }
};

}  // namespace vorn
