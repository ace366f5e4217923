// Streams run beside the other commands and end when the application stops them.
#include "stream_fixture.h"

namespace vorn {
namespace {

Json chat_args() {
  return {{"messages", Json::array()}, {"token", "t"}};
}

// A stream that sends one piece, then stays open for a minute.
test::Reply held_open() {
  auto reply = test::Reply::sse({"data: " + delta("started") + "\n\n", "data: " + delta("late") + "\n\n"});
  reply.pause = std::chrono::seconds(60);
  return reply;
}

TEST_F(StreamTest, LongStreamsLeaveTheBlockingPoolFree) {
  // The fixture's runtime has two blocking threads; three streams are held open beside a note command.
  backend.set_fallback(held_open());
  std::vector<std::future<Result<Json>>> streams;
  for (const char* window : {"main", "listen", "input"}) streams.push_back(start("stream_chat", chat_args(), window));
  ASSERT_TRUE(backend.wait_for_requests(3));
  auto note = call("generate_note_from_transcript", {{"transcript", "too short"}, {"token", "t"}});
  ASSERT_TRUE(note) << note.error();
  EXPECT_TRUE(note->is_null());
  for (auto& s : streams) EXPECT_EQ(s.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  state.streams.stop_all();
  for (auto& s : streams) {
    ASSERT_EQ(s.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    auto cancelled = s.get();
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error(), "request cancelled");
  }
  for (const auto& e : events.events()) EXPECT_NE(e.name, "text-chat-end");
}

TEST_F(StreamTest, AStreamWaitingForItsHeadIsCancelledToo) {
  auto slow = test::Reply::sse({sse_body({delta("x")})});
  slow.head_delay = std::chrono::seconds(60);
  backend.enqueue(slow);
  auto stream = start("stream_claude_chat", {{"messages", Json::array()}, {"model", "claude-sonnet-5"}, {"token", "t"}},
                      "context");
  ASSERT_TRUE(backend.wait_for_requests(1));
  state.streams.stop_all();
  ASSERT_EQ(stream.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(stream.get().error(), "request cancelled");
  EXPECT_TRUE(events.events().empty());
}

}  // namespace
}  // namespace vorn
