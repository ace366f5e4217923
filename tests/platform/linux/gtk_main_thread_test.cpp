#include "platform/linux/gtk_main_thread.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/linux/page_events.h"
#include "platform/linux/page_flush.h"

namespace vorn::gtk {
namespace {

TEST(GtkMainThread, RunsPostsInOrderOnTheLoopAndCancelsAfterClose) {
  GtkMainThread main;
  std::vector<int> order;
  bool off_main = false;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i)
      ASSERT_TRUE(main.post([&, i] {
        off_main |= !main.is_main_thread();
        order.push_back(i);
      }));
  });
  worker.join();
  ASSERT_TRUE(main.post([&] { order.push_back(100); }));  // from the main thread: still behind the others
  while (order.size() < 101) g_main_context_iteration(nullptr, TRUE);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_FALSE(off_main);

  Result<int> answer = fail("not run");
  std::atomic<bool> done = false;
  std::thread caller([&] {
    answer = call_on_main(
        main, [] { return 7; }, std::chrono::seconds(5));
    done = true;
  });
  while (!done) g_main_context_iteration(nullptr, FALSE);
  caller.join();
  EXPECT_EQ(answer, 7);

  // Work queued when the loop ends is dropped unrun: a waiting caller sees "cancelled".
  std::thread late([&] {
    answer = call_on_main(
        main, [] { return 8; }, std::chrono::seconds(5));
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  main.close();
  late.join();
  EXPECT_EQ(answer.error(), kMainCallCancelled);
  EXPECT_EQ(main.post([] {}).error(), kMainLoopEnded);
}

TEST(GtkMainThread, APendingDrainGoesWithItsMainThread) {
  bool ran = false;
  {
    GtkMainThread main;
    ASSERT_TRUE(main.post([&] { ran = true; }));
  }
  // A drain source left behind would run here on the destroyed object.
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
  EXPECT_FALSE(ran);
}

TEST(GtkMainThread, AQuitRunsItsStepOnceOnTheLoop) {
  GtkMainThread main;
  int steps = 0;
  bool on_main = false;
  std::function<void()> proceed;
  main.before_quit([&](std::function<void()> go_on) {
    ++steps;
    on_main = main.is_main_thread();
    proceed = std::move(go_on);
  });
  std::thread([&] { main.quit(); }).join();
  main.quit();  // a second quit while the step runs
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(on_main);
  ASSERT_TRUE(proceed);
  proceed();  // without an application there is no loop to end
}

TEST(PageFlush, WithNoPageGoesOnFromTheLoop) {
  bool done = false;
  flush_pages({}, std::chrono::seconds(30), [&] { done = true; });
  EXPECT_FALSE(done);
  while (!done) g_main_context_iteration(nullptr, TRUE);
}

TEST(PageEvents, WritesEachPageTheArrayOfTheEventsItHears) {
  std::vector<QueuedEvent> queued{
      {event_envelope("notes:created", Json({{"title", "</script>\u2028"}}), std::nullopt), std::nullopt},
      {event_envelope("text-chat-chunk", Json("Hel"), "listen"), "listen"},
      {event_envelope("window-visibility-changed", std::nullopt, "main"), std::nullopt},
      // Text that is not UTF-8 arrives replaced rather than failing the whole delivery.
      {event_envelope("notes:cleared", Json("a\xff"), std::nullopt), std::nullopt},
  };
  const std::string created =
      "{\"event\":\"notes:created\",\"payload\":{\"title\":\"</script>\u2028\"},\"target\":null}";
  const std::string visibility = R"({"event":"window-visibility-changed","payload":null,"target":"main"})";
  const std::string cleared = "{\"event\":\"notes:cleared\",\"payload\":\"a\xef\xbf\xbd\",\"target\":null}";
  EXPECT_EQ(events_for(queued, "main"), "[" + created + "," + visibility + "," + cleared + "]");
  EXPECT_EQ(events_for(queued, "listen"), "[" + created +
                                              R"(,{"event":"text-chat-chunk","payload":"Hel","target":"listen"},)" +
                                              visibility + "," + cleared + "]");
  EXPECT_EQ(events_for({queued[1]}, "main"), "");
}

}  // namespace
}  // namespace vorn::gtk
