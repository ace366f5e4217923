#include "realtime/outgoing_queue.h"

#include <gtest/gtest.h>

#include <thread>

namespace vorn {
namespace {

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
  ASSERT_EQ(queue.receiver.poll(m, [&] { ++wakes; }), OutgoingReceiver::Poll::armed);
  { auto gone = std::move(queue.sender); }  // the last sender leaving wakes too
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(queue.receiver.poll(m, {}), OutgoingReceiver::Poll::closed);
}

}  // namespace
}  // namespace vorn
