/*
 * Tests the path a page's native command takes through the shell bridge: admission by page address
 * and frame, parsing of the message text, then routing to either the shell's page operations or
 * the registered command hook. Admission is tested on its own by feeding address and frame pairs
 * to admit_bridge_call. The router fixture starts a BridgeRouter with no operations and with a
 * hook that records each call and replies at once. A test may later rebuild the router around a
 * PageOperations object. Each routed message must give exactly one reply, which the fixture
 * returns as the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "fakes/recording_events.h"
#include "fakes/recording_windows.h"
#include "platform/answer_file_dialog.h"
#include "platform/shell/bridge_request.h"
#include "platform/shell/bridge_router.h"
#include "platform/shell/page_operations.h"

namespace vorn {
namespace {

// Only the scheme and host decide admission, as the quoted origin in each refusal shows. The path
// and fragment of the first case do not matter. A host that merely begins with localhost is
// refused. A sub-frame is refused even on the app's own origin. about:blank is reported by its
// scheme alone, and an empty address by an empty origin.
TEST(BridgeAdmission, AcceptsOnlyTopLevelPagesOfTheAppScheme) {
  struct Case {
    const char* uri;
    FrameKind frame;
    const char* error;  // nullptr: admitted
  };
  const Case cases[] = {
      {"vorn-app://localhost/index.html#/listen", FrameKind::top_level, nullptr},
      {"vorn-app://localhost", FrameKind::top_level, nullptr},
      {"vorn-app://localhost/index.html", FrameKind::sub_frame,
       "refused: native commands may be called only from the top-level page"},
      {"https://evil.example/index.html", FrameKind::top_level,
       "refused: pages of `https://evil.example` may not call native commands"},
      {"vorn-app://localhost.evil.example/", FrameKind::top_level,
       "refused: pages of `vorn-app://localhost.evil.example` may not call native commands"},
      {"vorn-app://other/index.html", FrameKind::top_level,
       "refused: pages of `vorn-app://other` may not call native commands"},
      {"about:blank", FrameKind::top_level, "refused: pages of `about` may not call native commands"},
      {"", FrameKind::top_level, "refused: pages of `` may not call native commands"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    auto admitted = admit_bridge_call(c.uri, c.frame);
    // gtest evaluates the streamed message only when the check fails, so error() is read only from
    // a refused result.
    if (!c.error)
      EXPECT_TRUE(admitted) << admitted.error();
    else {
      // ASSERT stops the test here, so error() is never read from an admitted result in the check
      // below.
      ASSERT_FALSE(admitted);
      EXPECT_EQ(admitted.error(), c.error);
    }
  }
}

// A message is either a command object or a sub-frame wrapper whose message field holds the
// command as JSON text. A missing args becomes an empty object. The bad inputs are refused for
// these reasons: the text is not JSON, it is not an object, cmd is missing or not a string, args
// is not an object, or the wrapper's frame is not sub.
TEST(BridgeMessage, ParsesCommandsAndTheSubFrameWrapper) {
  auto plain = parse_bridge_message(R"({"cmd":"get_notes","args":{"limit":3}})");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->cmd, "get_notes");
  EXPECT_EQ(plain->args, Json({{"limit", 3}}));
  EXPECT_FALSE(plain->from_sub_frame);

  auto bare = parse_bridge_message(R"({"cmd":"quit"})");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->args, Json::object());

  // The inner command is escaped JSON text that is parsed a second time. The flag set here is what
  // lets the router refuse it later as a sub-frame call.
  auto wrapped = parse_bridge_message(R"({"frame":"sub","message":"{\"cmd\":\"quit\"}"})");
  ASSERT_TRUE(wrapped);
  EXPECT_TRUE(wrapped->from_sub_frame);
  EXPECT_EQ(wrapped->cmd, "quit");

  for (const char* bad : {"not json", "[1]", R"({"args":{}})", R"({"cmd":5})", R"({"cmd":"x","args":[1]})",
                          R"({"frame":"top","message":"{\"cmd\":\"x\"}"})"})
    EXPECT_FALSE(parse_bridge_message(bad)) << bad;
}

// Holds the router under test plus the recorders the tests inspect. Until hand_operations runs,
// the router has a null operations pointer.
struct RouterFixture : ::testing::Test {
  RecordingEvents events;
  std::vector<CommandCall> commands;
  // Records the call and replies synchronously with "ran" plus the command name, so a hook reply
  // can be told apart from a shell operation's reply.
  CommandHook hook = [this](CommandCall call, BridgeReply reply) {
    commands.push_back(call);
    reply(Json("ran " + call.name));
  };
  std::unique_ptr<PageOperations> operations;  // none until a test hands the router some
  // Kept in an optional so hand_operations can rebuild the router in place; the first router is
  // given nullptr for its operations.
  std::optional<BridgeRouter> router{std::in_place, nullptr, hook};

  void hand_operations(PageOperationDeps deps) {
    operations = std::make_unique<PageOperations>(std::move(deps));
    // The router is given only the raw pointer; the fixture's unique_ptr keeps the operations
    // alive alongside it.
    router.emplace(operations.get(), hook);
  }

  // Routes the text as if the view labelled listen sent it from the given address, which defaults
  // to the app's own page. The callback must fire exactly once before route returns. If no reply
  // comes, the count check fails and the result is an error reading no reply.
  Result<Json> route(std::string_view text, std::string_view uri = "vorn-app://localhost/index.html") {
    std::optional<Result<Json>> answer;
    int replies = 0;
    router->route("listen", uri, text, [&](Result<Json> r) {
      ++replies;
      answer = std::move(r);
    });
    EXPECT_EQ(replies, 1);
    return answer.value_or(fail("no reply"));
  }
};

// The call's window comes from the view label passed to route, so the window named in args plays
// no part. Both refused calls stop before the hook, which is why the hook count stays at one.
TEST_F(RouterFixture, GivesCommandsTheSendingWindowAndRefusesForeignPages) {
  EXPECT_EQ(route(R"({"cmd":"get_notes","args":{"window":"main"}})"), Json("ran get_notes"));
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].window, "listen");  // from the view, never from the message

  auto foreign = route(R"({"cmd":"get_notes"})", "http://127.0.0.1:8000/");
  EXPECT_EQ(foreign.error(), "refused: pages of `http://127.0.0.1:8000` may not call native commands");
  auto sub = route(R"({"frame":"sub","message":"{\"cmd\":\"get_notes\"}"})");
  EXPECT_EQ(sub.error(), "refused: native commands may be called only from the top-level page");
  EXPECT_EQ(commands.size(), 1u);
}

// Shell command names never reach the hook, with or without operations, so commands is still empty
// at the end. After the handover, events go to the events recorder, window calls go to
// RecordingWindows and restart goes to the counting callback.
TEST_F(RouterFixture, ShellOperationsAreCheckedBeforeTheRegisteredHandler) {
  // Nothing registered: what the table grants is not supported, the rest is refused.
  EXPECT_EQ(route(R"({"cmd":"plugin:window|show"})").error(), "plugin:window|show is not supported by this shell");
  EXPECT_EQ(route(R"({"cmd":"plugin:window|set_focus"})").error(),
            "Command plugin:window|set_focus not allowed by ACL");

  auto windows = std::make_shared<RecordingWindows>();
  ASSERT_TRUE(windows->create(WindowSpec{.label = "listen"}));
  ASSERT_TRUE(windows->create(WindowSpec{.label = "main"}));
  AnswerFileDialog dialog("/nonexistent/answers");
  PickedPaths picked;
  int restarts = 0;
  // The restart callback counts its calls and returns a default Status. The restart route below
  // turns that into a null reply.
  hand_operations(
      PageOperationDeps{*windows, events, dialog, picked, [&]() -> Status { return ++restarts, Status{}; }});

  EXPECT_EQ(route(R"({"cmd":"plugin:event|emit","args":{"event":"theme-sync","payload":{"dark":true}}})"),
            Json(nullptr));
  // emit_to addresses one window by its target label. No payload is given, and the event is
  // recorded without one, as checked at the end.
  EXPECT_EQ(route(R"({"cmd":"plugin:event|emit_to","args":{"target":"main","event":"listen:close-requested"}})"),
            Json(nullptr));
  EXPECT_EQ(route(R"({"cmd":"plugin:event|emit","args":{"event":"bad name!"}})").error(),
            "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
  // The error for a missing key names both the argument and the command.
  EXPECT_EQ(
      route(R"({"cmd":"plugin:event|emit","args":{}})").error(),
      "invalid args `event` for command `plugin:event|emit`: command plugin:event|emit missing required key event");
  // Listening twice to the same event gives two different ids, so each registration can be removed
  // on its own.
  auto first = route(R"({"cmd":"plugin:event|listen","args":{"event":"notes:created"}})");
  auto second = route(R"({"cmd":"plugin:event|listen","args":{"event":"notes:created"}})");
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second);
  EXPECT_EQ(route(R"({"cmd":"plugin:event|unlisten","args":{"event":"notes:created","eventId":1}})"), Json(nullptr));

  // The caller is the sending view ("listen"): closing "main" is refused and "main" stays.
  EXPECT_EQ(route(R"({"cmd":"plugin:window|close","args":{"label":"main"}})").error(),
            "Command plugin:window|close not allowed by ACL");
  // A label of the wrong type fails argument parsing with its own message instead of the ACL
  // refusal.
  EXPECT_EQ(route(R"({"cmd":"plugin:window|close","args":{"label":7}})").error(),
            "invalid args `label` for command `plugin:window|close`: invalid type: integer `7`, expected a string");
  EXPECT_TRUE(windows->exists("main"));
  // With no label, close acts on the calling view. That is why listen is gone afterwards while
  // main remains.
  EXPECT_EQ(route(R"({"cmd":"plugin:window|close"})"), Json(nullptr));
  EXPECT_FALSE(windows->exists("listen"));
  EXPECT_EQ(route(R"({"cmd":"plugin:process|restart"})"), Json(nullptr));
  EXPECT_EQ(restarts, 1);

  // Only the two accepted emits are recorded; the bad name and the missing key produced no event.
  // The broadcast has no window, while emit_to carries main and no payload.
  auto sent = events.events();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].window, std::nullopt);
  EXPECT_EQ(sent[0].name, "theme-sync");
  EXPECT_EQ(sent[0].payload, Json({{"dark", true}}));
  EXPECT_EQ(sent[1].window, "main");
  EXPECT_EQ(sent[1].payload, std::nullopt);
  EXPECT_TRUE(commands.empty());
}

}  // namespace
}  // namespace vorn
