#pragma once
// The real dispatcher with every command bound, real store files in a temp folder, a recording
// event sink and the test backend as the base URL.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "account/ai/stream_tasks.h"
#include "core/dispatcher.h"
#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/test_app.h"
#include "lib/command_families.h"
#include "lib/command_table.h"
#include "lib/temp_folder.h"
#include "servers/test_backend.h"
#include "stores/open_stores.h"

namespace vorn {

struct StreamTest : testing::Test {
  TempFolder tmp;
  RecordingEvents events;
  Runtime runtime{1, 2};
  InlineMainThread main;
  App app{events, runtime, main};
  Dispatcher dispatcher{app, kCommandTable};
  test::TestBackend backend;

  void SetUp() override {
    setenv("VORN_API_URL_DEV", backend.url().c_str(), 1);
    ASSERT_TRUE(open_stores(app, tmp.path()));
    register_all_commands(dispatcher);
  }
  void TearDown() override { unsetenv("VORN_API_URL_DEV"); }

  // Starts a command from window `window`; the future holds its answer.
  std::future<Result<Json>> start(const std::string& name, Json args, const std::string& window = "main") {
    auto answer = std::make_shared<std::promise<Result<Json>>>();
    auto future = answer->get_future();
    CommandCall call{name, std::move(args), false, window};
    EXPECT_TRUE(dispatcher.invoke(std::move(call), [answer](Result<Json> r) { answer->set_value(std::move(r)); }));
    return future;
  }
  Result<Json> call(const std::string& name, Json args, const std::string& window = "main") {
    return call_command(dispatcher, name, std::move(args), window);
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
