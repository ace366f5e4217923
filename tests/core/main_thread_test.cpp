/*
 * Checks call_on_main against a hand-made main loop. The result is computed on the loop's thread,
 * a held loop makes the call time out, ending the loop while a call waits cancels it, and posts
 * after the end are refused.
 */
#include "core/main_thread.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <thread>

namespace vorn {
namespace {

// A main loop of our own: a thread draining a queue, which can be ended with work still queued.
class QueueLoop final : public MainThread {
 public:
  // thread_ is declared last, so the mutex, queue and flags exist before loop() starts on the new
  // thread.
  QueueLoop() : thread_([this] { loop(); }) {}
  ~QueueLoop() override { end(); }
  Status post(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    // After end, nothing is queued; the caller gets kMainLoopEnded.
    if (ended_) return fail(kMainLoopEnded);
    queue_.push_back(std::move(fn));
    cv_.notify_one();
    return {};
  }
  bool is_main_thread() const override { return std::this_thread::get_id() == thread_.get_id(); }
  void quit() override {}
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  // Ends the loop; queued closures are destroyed unrun.
  void end() {
    {
      std::lock_guard lock(mutex_);
      ended_ = true;
      cv_.notify_one();
    }
    if (thread_.joinable()) thread_.join();
    // Queued closures are moved out under the lock but destroyed after it is released, so their
    // destructors run without mutex_ held.
    std::deque<std::function<void()>> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(queue_);
    }
  }

 private:
  void loop() {
    std::unique_lock lock(mutex_);
    while (true) {
      // hold() keeps work queued without running it, while end() still wakes the loop.
      cv_.wait(lock, [&] { return ended_ || (!held_ && !queue_.empty()); });
      if (ended_) return;
      auto fn = std::move(queue_.front());
      queue_.pop_front();
      // The lock is released while fn runs, so fn and other threads can post meanwhile.
      lock.unlock();
      fn();
      lock.lock();
    }
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  bool ended_ = false;
  bool held_ = false;
  std::thread thread_;
};

using namespace std::chrono_literals;

TEST(CallOnMain, ReturnsTheResultFromTheMainThread) {
  QueueLoop loop;
  auto on_main = call_on_main(
      loop, [&] { return loop.is_main_thread(); }, 2s);
  ASSERT_TRUE(on_main);
  EXPECT_TRUE(*on_main);
}

TEST(CallOnMain, TimesOutWhenTheLoopIsBusy) {
  QueueLoop loop;
  loop.hold();
  auto r = call_on_main(
      loop, [] { return 1; }, 50ms);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), kMainCallTimedOut);
}

TEST(CallOnMain, EndedLoopCancelsAndRefuses) {
  auto loop = std::make_unique<QueueLoop>();
  loop->hold();
  std::thread ender([&] {
    // The delay lets call_on_main queue its closure and start waiting before the loop ends.
    std::this_thread::sleep_for(50ms);
    loop->end();
  });
  auto r = call_on_main(
      *loop, [] { return 1; }, 5s);
  ender.join();
  ASSERT_FALSE(r);
  // The closure is dropped unrun, so the answer comes well before the 5 s timeout, and as a
  // cancellation.
  EXPECT_EQ(r.error(), kMainCallCancelled);
  auto refused = call_on_main(
      *loop, [] { return 1; }, 5s);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), kMainLoopEnded);
}

}  // namespace
}  // namespace vorn
