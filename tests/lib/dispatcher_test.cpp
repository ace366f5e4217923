#include "lib/dispatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>

#include "fakes/inline_main_thread.h"
#include "fakes/recording_events.h"

namespace vorn {
namespace {

struct DispatcherTest : testing::Test {
  RecordingEvents events;
  Runtime runtime{1, 2};
  InlineMainThread main;
  App app{events, runtime, main};
  Dispatcher dispatcher{app};
};

TEST_F(DispatcherTest, TableHasEveryCommandOnceWithItsKind) {
  std::set<std::string_view> names;
  for (const auto& c : kCommandTable) names.insert(c.name);
  EXPECT_EQ(names.size(), 110u);
  auto async = std::ranges::count_if(kCommandTable, [](auto& c) { return c.kind == CommandKind::async; });
  EXPECT_EQ(async, 27);
  EXPECT_EQ(std::ranges::min(kCommandTable, {}, [](auto& c) { return c.name.size(); }).name, "quit");
  EXPECT_EQ(std::ranges::max(kCommandTable, {}, [](auto& c) { return c.name.size(); }).name,
            "close_listen_transcript_window");
}

TEST_F(DispatcherTest, OnlyTheExactNameOfABoundCommandIsHandled) {
  dispatcher.bind("get_version", [](App&, const CommandCall&) -> Result<Json> { return Json("1.1.2"); });
  for (const char* name : {"Get_version", "get_version ", " get_version", "get-version", "get_versio", "quit", "abcde",
                           "abcdef", "close_listen_transcript_window_x", ""}) {
    bool replied = false;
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
  dispatcher.bind("validate_token", [opened](App&, const CommandCall& call) -> Result<Json> {
    opened.wait();
    auto token = Args(call).get<std::string>("token");
    if (!token) return std::unexpected(token.error());
    return Json(*token + "!");
  });
  std::promise<Result<Json>> first, second;
  ASSERT_TRUE(dispatcher.invoke({"validate_token", {{"token", "a"}}}, [&](Result<Json> r) { first.set_value(r); }));
  ASSERT_TRUE(dispatcher.invoke({"validate_token", Json::object()}, [&](Result<Json> r) { second.set_value(r); }));
  gate.set_value();  // both calls were accepted before either body ran
  EXPECT_EQ(first.get_future().get().value(), "a!");
  EXPECT_EQ(second.get_future().get().error(),
            "invalid args `token` for command `validate_token`: command validate_token missing required key token");
}

TEST_F(DispatcherTest, ABodyThatThrowsStillAnswersOnce) {
  dispatcher.bind("get_platform", [](App&, const CommandCall&) -> Result<Json> { return Json::parse("{"); });
  int replies = 0;
  Result<Json> answer;
  dispatcher.invoke({"get_platform"}, [&](Result<Json> r) { ++replies, answer = r; });
  EXPECT_EQ(replies, 1);
  EXPECT_FALSE(answer);
}

}  // namespace
}  // namespace vorn
