/*
 * Provides the fixture that the live session tests share. Each test gets an app with recording
 * events, a local HTTP backend whose default reply is a successful mint, and a TLS WebSocket
 * server whose certificate is signed by the test CA that the endpoint trusts. SetUp points the API
 * base URL environment variable at the backend and installs a recording usage reporter on the live
 * record. TearDown stops any session before clearing that variable. The helpers call
 * start_live_session with the fixture's endpoint, run code on the shared session record, and count
 * or wait for emitted event names.
 */
#pragma once
// A live session against the stand-in backend and realtime provider, with real TLS.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "core/app.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/recording_usage_reporter.h"
#include "fakes/test_app.h"
#include "realtime/live_controls.h"
#include "realtime/live_session.h"
#include "realtime/session_lifecycle.h"
#include "servers/test_backend.h"
#include "servers/test_certificates.h"
#include "servers/test_realtime_server.h"

namespace vorn {

// The reply the backend gives to a mint: a client secret value, which the tests expect as the
// handshake's bearer, and a reservation id, which they expect in usage reports.
inline constexpr const char* kMintReply = R"({"client_secret":{"value":"ek_secret"},"reservationId":"res-1"})";

// Polls pred every 2 ms until it returns true, or returns false once the deadline has passed;
// callers assert on the result so a stuck condition fails instead of hanging.
template <class Pred>
bool eventually(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  auto until = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

struct LiveSessionTest : testing::Test, TestApp {
  LiveSessionTest() : TestApp(2, 4) {}
  // Members are initialized in declaration order: certs must come before server and endpoint,
  // which read its files, and server before endpoint, which takes its URL.
  const test::TestCertificates& certs = test::TestCertificates::shared();
  test::TestBackend backend;
  test::TestRealtimeServer server{{certs.signed_by_ca.cert_file, certs.signed_by_ca.key_file}};
  RealtimeEndpoint endpoint{server.url(), certs.ca_file, std::chrono::seconds(5), std::chrono::seconds(5)};
  std::shared_ptr<RecordingUsageReporter> usage = std::make_shared<RecordingUsageReporter>();

  void SetUp() override {
    // The last argument 1 overwrites any existing value, so a test can repoint the variable later,
    // as the mint failure test does.
    setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
    backend.set_fallback(test::Reply::json(kMintReply));
    state.live.usage = usage;
  }
  void TearDown() override {
    (void)stop_live_session(state.live);
    unsetenv("VORN_API_URL_DEV");
  }

  // By default the request carries only a user token, with no listen context and no audio source.
  Status start(StartRequest request = {"user-token", std::nullopt, std::nullopt}) {
    return start_live_session(app, state.live, request, endpoint);
  }
  SharedRealtimeSession& session() { return *state.live.record; }
  template <class Fn>
  auto with_session(Fn fn) {
    // Runs fn on the shared record and unwraps its result with value(), so a failure inside is not
    // silently dropped.
    return session().with(fn).value();
  }
  std::size_t count(const std::string& name) {
    auto names = events.names();
    return std::count(names.begin(), names.end(), name);
  }
  bool wait_event(const std::string& name, std::size_t n = 1) {
    // Waits up to the default 30 s until at least n events with this name have been emitted.
    return eventually([&] { return count(name) >= n; });
  }
  std::vector<LiveUsage> reports() { return usage->reports(); }
};

}  // namespace vorn
