/*
 * Tests the Dispatcher over the real kCommandTable. They check the table's size and kinds, and
 * that only exact bound names are handled. They check that pool bodies run after invoke returns,
 * and that sync and deferred bodies reply exactly once even when they throw or reply twice.
 * Binding a command with a function that contradicts its table kind must abort with a message.
 */
#include "core/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>
#include <stdexcept>
#include <vector>

#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"
#include "fakes/test_app.h"
#include "lib/command_table.h"

namespace vorn {
namespace {

struct DispatcherTest : testing::Test, TestApp {
  // Two blocking threads, so the two pool bodies below can both wait on the gate at once.
  DispatcherTest() : TestApp(1, 2) {}
};

TEST_F(DispatcherTest, TableHasEveryCommandOnceWithItsKind) {
  std::set<std::string_view> names;
  for (const auto& c : kCommandTable) names.insert(c.name);
  // 111 distinct names; the four kind counts below also sum to 111.
  EXPECT_EQ(names.size(), 111u);
  auto of_kind = [](CommandKind kind) {
    return std::ranges::count_if(kCommandTable, [kind](auto& c) { return c.kind == kind; });
  };
  EXPECT_EQ(of_kind(CommandKind::sync), 77);
  EXPECT_EQ(of_kind(CommandKind::main), 14);  // the windows that open without holding the caller
  // with the four keychain commands and the microphone probe, which must not hold the main thread
  EXPECT_EQ(of_kind(CommandKind::pool), 13);
  EXPECT_EQ(of_kind(CommandKind::deferred), 7);
  EXPECT_EQ(std::ranges::min(kCommandTable, {}, [](auto& c) { return c.name.size(); }).name, "quit");
  EXPECT_EQ(std::ranges::max(kCommandTable, {}, [](auto& c) { return c.name.size(); }).name,
            "close_listen_transcript_window");
}

TEST_F(DispatcherTest, OnlyTheExactNameOfABoundCommandIsHandled) {
  dispatcher.bind("get_version", [](App&, const CommandCall&) -> Result<Json> { return Json("1.1.2"); });
  // Includes case, space and separator variants, a prefix, "quit" (in the table but not bound
  // here), strings sized near the shortest name, an over-long name and the empty string.
  for (const char* name : {"Get_version", "get_version ", " get_version", "get-version", "get_versio", "quit", "abcde",
                           "abcdef", "close_listen_transcript_window_x", ""}) {
    bool replied = false;
    // An unhandled name makes invoke return false and never calls the reply.
    EXPECT_FALSE(dispatcher.invoke({name}, [&](Result<Json>) { replied = true; })) << name;
    EXPECT_FALSE(replied);
  }
  Result<Json> answer = fail("unset");
  EXPECT_TRUE(dispatcher.invoke({"get_version"}, [&](Result<Json> r) { answer = std::move(r); }));
  EXPECT_EQ(answer.value(), "1.1.2");
  EXPECT_EQ(command_not_found("Quit"), "Command Quit not found");
}

TEST_F(DispatcherTest, AsyncCommandsRunOnTheRuntimeOncePerCall) {
  std::promise<void> gate;
  auto opened = gate.get_future().share();
  // The body blocks on the shared gate, so any reply before gate.set_value() would mean the body
  // ran inline inside invoke.
  dispatcher.bind("validate_token", [opened](App&, const CommandCall& call) -> Result<Json> {
    opened.wait();
    auto token = Args(call).get<std::string>("token");
    if (!token) return std::unexpected(token.error());
    return Json(*token + "!");
  });
  std::promise<Result<Json>> first, second;
  ASSERT_TRUE(dispatcher.invoke({"validate_token", {{"token", "a"}}}, [&](Result<Json> r) { first.set_value(r); }));
  // No token, so the body itself answers with the argument error while the first call still
  // succeeds.
  ASSERT_TRUE(dispatcher.invoke({"validate_token", Json::object()}, [&](Result<Json> r) { second.set_value(r); }));
  gate.set_value();  // both calls were accepted before either body ran
  EXPECT_EQ(first.get_future().get().value(), "a!");
  EXPECT_EQ(second.get_future().get().error(),
            "invalid args `token` for command `validate_token`: command validate_token missing required key token");
}

TEST_F(DispatcherTest, ABodyThatThrowsStillAnswersOnce) {
  // Json::parse("{") throws. The dispatcher turns this into one error reply, delivered before
  // invoke returns.
  dispatcher.bind("get_platform", [](App&, const CommandCall&) -> Result<Json> { return Json::parse("{"); });
  int replies = 0;
  Result<Json> answer;
  dispatcher.invoke({"get_platform"}, [&](Result<Json> r) { ++replies, answer = r; });
  EXPECT_EQ(replies, 1);
  EXPECT_FALSE(answer);
}

TEST_F(DispatcherTest, ADeferredBodyAnswersExactlyOnceWhateverItDoes) {
  struct Case {
    const char* what;
    DeferredCommandFn body;
    Result<Json> expected;
  };
  // The first reply always wins. A throw after replying is dropped, a second reply is ignored, and
  // a throw before any reply becomes an error carrying the exception's text.
  const Case cases[] = {
      {"replies then throws",
       [](App&, CommandCall, CommandReply reply) {
         reply(Json("first"));
         throw std::runtime_error("late");
       },
       Json("first")},
      {"replies twice", [](App&, CommandCall, CommandReply reply) { reply(Json("first")), reply(Json("second")); },
       Json("first")},
      {"throws before replying", [](App&, CommandCall, CommandReply) { throw std::runtime_error("broken"); },
       fail("broken")},
  };
  for (const auto& c : cases) {
    // A fresh Dispatcher per case, so each case binds stream_chat on its own.
    Dispatcher fresh{app, kCommandTable};
    fresh.bind_deferred("stream_chat", c.body);
    std::vector<Result<Json>> replies;
    // Replies are counted right after invoke returns, so these deferred bodies reply inline here.
    EXPECT_TRUE(fresh.invoke({"stream_chat"}, [&](Result<Json> r) { replies.push_back(std::move(r)); }));
    ASSERT_EQ(replies.size(), 1u) << c.what;
    EXPECT_EQ(replies[0], c.expected) << c.what;
  }
}

TEST_F(DispatcherTest, ABindingThatContradictsTheTablesKindIsABug) {
  // gtest's threadsafe death-test style re-runs the test binary for each death test, since the
  // runtime already has threads.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  auto body = [](App&, const CommandCall&) -> Result<Json> { return Json(nullptr); };
  auto deferred = [](App&, CommandCall, CommandReply) {};
  struct Case {
    std::function<void(Dispatcher&)> binding;
    const char* message;
  };
  const Case cases[] = {
      {[&](Dispatcher& d) { d.bind("open_listen_window", body); },
       "bug: command open_listen_window is main in the command table but bound with bind"},
      {[&](Dispatcher& d) { d.bind_main("get_version", body); },
       "bug: command get_version is sync in the command table but bound with bind_main"},
      {[&](Dispatcher& d) { d.bind_main("validate_token", body); },
       "bug: command validate_token is pool in the command table but bound with bind_main"},
      {[&](Dispatcher& d) { d.bind_deferred("upload_resume", deferred); },
       "bug: command upload_resume is pool in the command table but bound with bind_deferred"},
      {[&](Dispatcher& d) { d.bind("stream_chat", body); },
       "bug: command stream_chat is deferred in the command table but bound with bind"},
      {[&](Dispatcher& d) { d.bind("no_such_command", body); },
       "bug: command no_such_command is not in the command table"},
  };
  // Each wrong binding must die, naming the command, its kind in the table and the bind function
  // used, or saying the command is not in the table.
  for (const auto& c : cases) EXPECT_DEATH(c.binding(dispatcher), c.message);
}

}  // namespace
}  // namespace vorn
