/*
 * Tests the outgoing message queue that carries text, audio and close messages from copyable
 * senders to one receiver. The receiver's poll returns an item, reports the channel closed, or
 * arms a one-shot wake callback when nothing is waiting. The queue still delivers everything
 * queued after the last sender leaves, while a closed receiver makes later puts fail. Audio beyond
 * a backlog is dropped oldest first, and control messages never are.
 */
#include "realtime/outgoing_queue.h"

#include <gtest/gtest.h>

#include <thread>

#include "realtime/client_messages.h"
#include "shortcuts/log_capture.h"

namespace vorn {
namespace {

// Polls with a no-op wake callback until poll stops returning an item, so an emptied queue leaves
// the receiver armed with a callback that does nothing.
std::vector<std::string> drain(OutgoingReceiver& receiver) {
  std::vector<std::string> out;
  OutgoingMessage m;
  while (receiver.poll(m, [] {}) == OutgoingReceiver::Poll::item) out.push_back(m.text);
  return out;
}

TEST(OutgoingQueue, KeepsOrderAndDeliversWhatWasQueuedBeforeTheLastSenderLeft) {
  auto [sender, receiver] = make_outgoing_queue();
  auto copy = sender;
  ASSERT_TRUE(sender.put(OutgoingMessage::text_message("1")));
  ASSERT_TRUE(copy.put(OutgoingMessage::text_message("2")));
  { auto gone = std::move(sender); }
  ASSERT_TRUE(copy.put(OutgoingMessage::close_message()));
  { auto gone = std::move(copy); }
  OutgoingMessage m;
  // Both senders are gone by now, yet the three queued messages still come out in put order, and
  // only then does poll report closed.
  ASSERT_EQ(receiver.poll(m, {}), OutgoingReceiver::Poll::item);
  EXPECT_EQ(m.text, "1");
  ASSERT_EQ(receiver.poll(m, {}), OutgoingReceiver::Poll::item);
  EXPECT_EQ(m.text, "2");
  ASSERT_EQ(receiver.poll(m, {}), OutgoingReceiver::Poll::item);
  EXPECT_EQ(m.kind, OutgoingMessage::Kind::close);
  EXPECT_EQ(receiver.poll(m, {}), OutgoingReceiver::Poll::closed);
}

TEST(OutgoingQueue, PutFailsOnceTheReceiverEndedAndItsItemsAreDiscarded) {
  auto queue = make_outgoing_queue();
  ASSERT_TRUE(queue.sender.put(OutgoingMessage::text_message("lost")));
  // Closing the receiver discards the queued "lost" message, so the poll below reports closed
  // instead of returning it.
  queue.receiver.close();
  auto put = queue.sender.put(OutgoingMessage::text_message("late"));
  ASSERT_FALSE(put);
  EXPECT_EQ(put.error(), "channel closed");
  OutgoingMessage m;
  EXPECT_EQ(queue.receiver.poll(m, {}), OutgoingReceiver::Poll::closed);
}

TEST(OutgoingQueue, AnArmedReceiverIsWokenOnceByTheNextChange) {
  auto queue = make_outgoing_queue();
  std::atomic<int> wakes = 0;
  OutgoingMessage m;
  // The queue is empty, so poll arms the callback; it fires for the first of the thousand puts and
  // not again until poll arms it anew.
  ASSERT_EQ(queue.receiver.poll(m, [&] { ++wakes; }), OutgoingReceiver::Poll::armed);
  std::thread producer([&] {
    for (int i = 0; i < 1000; ++i) (void)queue.sender.put(OutgoingMessage::text_message(std::to_string(i)));
  });
  producer.join();
  EXPECT_EQ(wakes, 1);
  auto texts = drain(queue.receiver);
  ASSERT_EQ(texts.size(), 1000u);
  EXPECT_EQ(texts.front(), "0");
  EXPECT_EQ(texts.back(), "999");
  // Re-armed on the drained queue; destroying the sender below is the change that fires it.
  ASSERT_EQ(queue.receiver.poll(m, [&] { ++wakes; }), OutgoingReceiver::Poll::armed);
  { auto gone = std::move(queue.sender); }  // the last sender leaving wakes too
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(queue.receiver.poll(m, {}), OutgoingReceiver::Poll::closed);
}

// A provider that keeps the socket open but stops reading: audio beyond the backlog goes, oldest first,
// and no control message is lost.
TEST(OutgoingQueue, DropsTheOldestAudioBeyondTheBacklogAndKeepsEveryControlMessage) {
  LogCapture log("app_lib::realtime");
  // Each audio message below counts 100 against a backlog of 300, so at most three audio messages
  // wait at once.
  auto queue = make_outgoing_queue(300);
  auto audio = [&](const char* name) { return queue.sender.put(OutgoingMessage::audio_message(name, 100)); };
  auto control = [&](const char* name) { return queue.sender.put(OutgoingMessage::text_message(name)); };
  ASSERT_TRUE(control("session.update"));
  for (const char* name : {"a1", "a2"}) ASSERT_TRUE(audio(name));
  ASSERT_TRUE(control("commit"));
  for (const char* name : {"a3", "a4", "a5"}) ASSERT_TRUE(audio(name));
  ASSERT_TRUE(control("cancel"));
  // Five audio messages waited, so a1 and a2 went, while the two controls queued between them
  // stayed in place.
  EXPECT_EQ(drain(queue.receiver), (std::vector<std::string>{"session.update", "commit", "a3", "a4", "a5", "cancel"}));

  // What the writer took no longer counts: a full backlog again passes whole, then drops once more.
  for (const char* name : {"b1", "b2", "b3"}) ASSERT_TRUE(audio(name));
  EXPECT_EQ(drain(queue.receiver), (std::vector<std::string>{"b1", "b2", "b3"}));
  for (const char* name : {"c1", "c2", "c3", "c4"}) ASSERT_TRUE(audio(name));
  // Draining emptied the backlog, so b1 to b3 fit whole; four c messages exceed it by one and c1
  // goes.
  EXPECT_EQ(drain(queue.receiver), (std::vector<std::string>{"c2", "c3", "c4"}));
  EXPECT_EQ(log.matching("l'audio en attente").size(), 1u);  // once per connection
}

TEST(OutgoingQueue, TheDefaultBacklogHoldsThirtySecondsOfTheAudioSent) {
  auto queue = make_outgoing_queue();
  // 20 ms chunks of 24 kHz PCM16: 960 bytes, 1280 characters of base64.
  const std::string chunk(1280, 'A');
  // Thirty seconds of 20 ms chunks is 1500 of them, so of 2000 puts the oldest 500 are dropped.
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(queue.sender.put(audio_append(chunk)));
  EXPECT_EQ(drain(queue.receiver).size(), 1500u);
}

}  // namespace
}  // namespace vorn
