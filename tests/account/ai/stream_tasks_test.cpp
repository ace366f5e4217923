// Streams run beside the other commands and end when their window goes away.
#include "fakes/recording_windows.h"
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

  state.streams.cancel_window("listen");
  ASSERT_EQ(streams[1].wait_for(std::chrono::seconds(10)), std::future_status::ready);
  auto cancelled = streams[1].get();
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(cancelled.error(), "request cancelled");
  EXPECT_EQ(streams[0].wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  for (const auto& e : events.events()) EXPECT_NE(e.name, "text-chat-end");
  state.streams.cancel_window("main");
  state.streams.cancel_window("input");
  for (auto* s : {&streams[0], &streams[2]})
    ASSERT_EQ(s->wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST_F(StreamTest, AStreamWaitingForItsHeadIsCancelledToo) {
  auto slow = test::Reply::sse({sse_body({delta("x")})});
  slow.head_delay = std::chrono::seconds(60);
  backend.enqueue(slow);
  auto stream = start("stream_claude_chat", {{"messages", Json::array()}, {"model", "claude-sonnet-5"}, {"token", "t"}},
                      "context");
  ASSERT_TRUE(backend.wait_for_requests(1));
  state.streams.cancel_window("other");
  EXPECT_EQ(stream.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  state.streams.cancel_window("context");
  ASSERT_EQ(stream.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(stream.get().error(), "request cancelled");
  EXPECT_TRUE(events.events().empty());
}

TEST_F(StreamTest, DestroyingAWindowCancelsItsStreamsOnly) {
  auto windows = std::make_shared<RecordingWindows>();
  cancel_streams_of_closed_windows(*windows, state.streams);
  for (const char* label : {"main", "listen"}) ASSERT_TRUE(windows->create({.label = label}));
  backend.set_fallback(held_open());
  auto kept = start("stream_chat", chat_args(), "main");
  auto closed = start("stream_chat", chat_args(), "listen");
  ASSERT_TRUE(backend.wait_for_requests(2));

  windows->fire("main", WindowEventKind::unfocused);
  ASSERT_TRUE(windows->destroy("listen"));
  ASSERT_EQ(closed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_EQ(closed.get().error(), "request cancelled");
  EXPECT_EQ(kept.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  ASSERT_TRUE(windows->destroy("main"));
  ASSERT_EQ(kept.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
}  // namespace vorn
