/*
 * Drives the runtime's blocking pool and counts its threads through /proc/self/task, so these
 * tests need Linux. A Gate holds each piece of work until the test opens it, which shows how many
 * pieces run at once. The thread counts show the pool starts empty, stays within its limit,
 * shrinks when idle and is empty after shutdown.
 */
#include "core/runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

namespace vorn {
namespace {

using namespace std::chrono_literals;

// The threads of this process with the blocking pool's name.
int blocking_threads() {
  int count = 0;
  // Each entry is a thread of this process, and its comm file holds the thread's name on one line,
  // which getline reads without the newline.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    count += name == "vorn-blocking";
  }
  return count;
}

// Counts the work running at once and holds each piece until `open` is called.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0, most = 0, done = 0;
  bool opened = false;

  void pass() {
    std::unique_lock lock(mutex);
    // most keeps the highest number of calls inside pass at the same time; six calls on a pool
    // limited to four leave it at 4.
    most = std::max(most, ++running);
    changed.notify_all();
    // The notify before waiting is what wakes wait_for_running. Once opened is set it stays set,
    // so later calls pass straight through.
    changed.wait(lock, [&] { return opened; });
    --running, ++done;
    changed.notify_all();
  }
  void wait_for_running(int n) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return running == n; });
  }
  void wait_for_done(int n) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return done == n; });
  }
  void open() {
    std::lock_guard lock(mutex);
    opened = true;
    changed.notify_all();
  }
};

TEST(Runtime, StartsNoBlockingThreadBeforeThereIsWork) {
  Runtime runtime{1, 32};
  EXPECT_EQ(blocking_threads(), 0);
}

TEST(Runtime, ABurstOfBlockingWorkRunsAtOnceUpToTheLimitAndTheRestAfter) {
  Runtime runtime{1, 4};
  Gate gate;
  for (int i = 0; i < 6; ++i) runtime.spawn_blocking([&] { gate.pass(); });
  gate.wait_for_running(4);  // would never come if a busy pool did not grow
  gate.open();
  gate.wait_for_done(6);
  EXPECT_EQ(gate.most, 4);
  EXPECT_LE(blocking_threads(), 4);
}

TEST(Runtime, BlockingThreadsEndOnceIdleAndComeBackForNewWork) {
  // The test relies on the 20ms third argument as the idle time after which a thread ends. The
  // loop below waits until no blocking thread is left, so the last spawn must start one again.
  Runtime runtime{1, 4, 20ms};
  Gate gate;
  for (int i = 0; i < 3; ++i) runtime.spawn_blocking([&] { gate.pass(); });
  gate.wait_for_running(3);
  gate.open();
  gate.wait_for_done(3);
  while (blocking_threads() > 0) std::this_thread::sleep_for(5ms);
  std::atomic<bool> ran = false;
  runtime.spawn_blocking([&] { ran = true; });
  while (!ran) std::this_thread::sleep_for(1ms);
}

TEST(Runtime, ShutdownRunsTheQueuedWorkAndWhatItQueuesThenDropsLaterWork) {
  Runtime runtime{1, 1};
  Gate gate;
  std::atomic<int> ran = 0;
  runtime.spawn_blocking([&] { gate.pass(); });
  gate.wait_for_running(1);
  for (int i = 0; i < 3; ++i) runtime.spawn_blocking([&] { ++ran; });
  // This work queues more work while shutdown is draining, and that work is counted too: three
  // plus one make the expected 4.
  runtime.spawn_blocking([&] { runtime.spawn_blocking([&] { ++ran; }); });
  gate.open();
  runtime.shutdown();
  EXPECT_EQ(ran, 4);
  EXPECT_EQ(blocking_threads(), 0);

  auto held = std::make_shared<int>(0);
  runtime.spawn_blocking([held] { ++*held; });
  // A use count of 1 means the runtime kept no copy of the closure after shutdown.
  EXPECT_EQ(held.use_count(), 1);  // the work was not kept
  EXPECT_EQ(*held, 0);
}

}  // namespace
}  // namespace vorn
