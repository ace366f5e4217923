#pragma once
// The shared test application with the AI commands bound to real store files in a temp folder, and
// the test backend as the base URL.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "account/ai/ai_commands.h"
#include "fakes/test_app.h"
#include "lib/temp_folder.h"
#include "servers/test_backend.h"

namespace vorn {

struct StreamTest : testing::Test, TestApp {
  StreamTest() : TestApp(1, 2) {}
  TempFolder tmp;
  test::TestBackend backend;

  void SetUp() override {
    setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
    register_ai_commands(dispatcher, state.streams, open_stores_in(tmp.path()));
  }
  void TearDown() override { unsetenv("VORN_API_URL_DEV"); }

  // Starts a command from window `window` (the page's, unless the test names another).
  std::future<Result<Json>> start(const std::string& name, Json args, const std::string& window = "main") {
    return TestApp::start(name, std::move(args), window);
  }
  Result<Json> call(const std::string& name, Json args, const std::string& window = "main") {
    return TestApp::call(name, std::move(args), window);
  }
  // Runs every task queued on the runtime (the usage reports) to its end.
  void settle() { runtime.shutdown(); }

  std::vector<RecordedEvent> named(const std::string& name) const {
    std::vector<RecordedEvent> out;
    for (auto& e : events.events())
      if (e.name == name) out.push_back(e);
    return out;
  }
  std::vector<std::string> chunks() const {
    std::vector<std::string> out;
    for (auto& e : named("text-chat-chunk")) out.push_back(e.payload->get<std::string>());
    return out;
  }
  std::vector<test::RecordedRequest> requests_to(const std::string& path) const {
    std::vector<test::RecordedRequest> out;
    for (auto& r : backend.requests())
      if (r.target == path) out.push_back(r);
    return out;
  }
};

// "data: <json>\n\n" for each payload, then the end marker.
inline std::string sse_body(const std::vector<std::string>& payloads, bool done = true) {
  std::string body;
  for (const auto& p : payloads) body += "data: " + p + "\n\n";
  if (done) body += "data: [DONE]\n\n";
  return body;
}

inline std::string delta(const std::string& text) {
  return Json{{"choices", Json::array({Json{{"delta", Json{{"content", text}}}}})}}.dump();
}

}  // namespace vorn
