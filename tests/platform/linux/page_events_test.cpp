// Events into real pages: a burst emitted within one turn of the main loop reaches each page whole, in
// order and in one delivery, with every payload exactly as emitted, and a chat stream's pieces stay in the
// window they are addressed to.
#include "platform/linux/page_events.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "config/asset_table.h"
#include "fakes/brotli_bytes.h"
#include "platform/linux/gtk_main_thread.h"
#include "platform/linux/gtk_window_system.h"
#include "platform/linux/web_engine.h"
#include "platform/shell/app_scheme.h"
#include "platform/shell/bridge_router.h"

namespace vorn::gtk {
namespace {

struct TempDir {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("vorn-events-" + std::to_string(::getpid()));
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

// Each page keeps what it hears, numbered by the script run that handed it over (the microtasks queued in
// one run go once it ends), and sends it all back when "test:done" comes.
constexpr const char* kRecorder = R"JS(
const post = (cmd, args) => window.webkit.messageHandlers.vorn.postMessage(JSON.stringify({ cmd, args }));
const heard = [];
let turn = 0, counting = false;
addEventListener('vorn:event', (e) => {
  if (!counting) {
    counting = true;
    queueMicrotask(() => { turn++; counting = false; });
  }
  if (e.detail.event === 'test:done') post('heard', { events: heard, doneTurn: turn });
  else heard.push({ ...e.detail, turn });
});
addEventListener('DOMContentLoaded', () => post('ready', {}));
)JS";

Json envelope(std::string_view event, Json payload, Json target) {
  return Json{{"event", event}, {"payload", std::move(payload)}, {"target", std::move(target)}};
}

TEST(PageEvents, ABurstReachesEveryPageWholeInOrderAndInOneDelivery) {
  if (!std::getenv("VORN_RIG")) GTEST_SKIP() << "needs the rig (tests/rig/run)";
  gdk_set_allowed_backends("x11");
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr));

  TempDir data;
  auto page = brotli("<!doctype html><title>events</title><p>events</p>");
  std::array assets{Asset{"/index.html", page}};
  AssetTable table(assets);
  int ready = 0;
  std::map<std::string, Json> heard;
  BridgeRouter router(nullptr, [&](CommandCall call, BridgeReply reply) {
    if (call.name == "ready") ++ready;
    if (call.name == "heard") heard[call.window] = call.args;
    reply(Json(nullptr));
  });
  GtkMainThread main;
  WebEngine engine(table, data.path, AutomationMode::off, page_content_security_policy("", ""), router, main);
  GtkWindowSystem windows;
  windows.start(engine);
  for (const char* label : {"a", "b"}) {
    WindowSpec spec;
    spec.label = spec.title = label;
    spec.url = app_page_url();
    spec.init_script = kRecorder;
    spec.width = 200, spec.height = 120;
    spec.visible = false;
    ASSERT_TRUE(windows.create(spec));
  }
  // Only hang guards: each wait ends when its condition holds.
  auto wait_for = [](auto done) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done() && std::chrono::steady_clock::now() < give_up) g_main_context_iteration(nullptr, TRUE);
    return done();
  };
  ASSERT_TRUE(wait_for([&] { return ready == 2; }));

  const std::array<Json, 7> payloads{
      Json("</script><script>alert(1)</script>"),
      Json("line\u2028separators\u2029 \"quoted\" \\ back"),
      Json("caf\xc3\xa9 \xf0\x9f\x8e\x99 \xe6\x97\xa5\xe6\x9c\xac"),
      Json{{"nested", {{"list", {1, 2.5, -3e300, true, nullptr}}}}, {"empty", Json::object()}},
      Json(std::string(200000, 'x')),
      Json(nullptr),
      Json{{"accumulated", "w1 w2 ```python\nw3\n```"}},
  };
  PageEvents events(windows, main);
  std::map<std::string, Json> expected{{"a", Json::array()}, {"b", Json::array()}};
  auto to_both = [&](Json e) {
    expected["a"].push_back(e);
    expected["b"].push_back(std::move(e));
  };
  // Half from another thread, half from the main thread, none delivered before the loop turns again.
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) {
      const Json& payload = payloads[i % payloads.size()];
      events.emit_to_all("notes:created", payload);
      to_both(envelope("notes:created", payload, nullptr));
    }
  });
  worker.join();
  for (int i = 0; i < 100; ++i) {
    Json payload{{"i", i}};
    if (i % 3 == 0) {
      events.emit_to("a", "text-chat-chunk", payload);
      expected["a"].push_back(envelope("text-chat-chunk", payload, "a"));
    } else {
      events.emit_to("b", "window-visibility-changed", payload);
      to_both(envelope("window-visibility-changed", payload, "b"));
    }
  }
  events.emit_to_all("notes:cleared", std::nullopt);
  to_both(envelope("notes:cleared", nullptr, nullptr));
  // Queued behind the burst's delivery: a second one.
  ASSERT_TRUE(main.post([&] { events.emit_to_all("test:done", std::nullopt); }));
  ASSERT_TRUE(wait_for([&] { return heard.size() == 2; }));

  for (const auto& [label, want] : expected) {
    const Json& got = heard[label]["events"];
    ASSERT_EQ(got.size(), want.size()) << label;
    const Json first_turn = got[0]["turn"];
    for (std::size_t i = 0; i < want.size(); ++i) {
      Json event = got[i];
      EXPECT_EQ(event["turn"], first_turn) << label << " event " << i << " came in a delivery of its own";
      event.erase("turn");
      EXPECT_EQ(event, want[i]) << label << " event " << i;
    }
    EXPECT_NE(heard[label]["doneTurn"], first_turn) << label;
  }
  for (const char* label : {"a", "b"}) ASSERT_TRUE(windows.destroy(label));
}

}  // namespace
}  // namespace vorn::gtk
