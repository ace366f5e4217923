#pragma once
// A main thread for tests: the constructing thread is the main thread; posted work waits in a queue
// until the test runs it.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/main_thread.h"

namespace vorn {

class QueuedMainThread final : public MainThread {
 public:
  Status post(std::function<void()> fn) override {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(fn));
    cv_.notify_all();
    return {};
  }
  void quit() override { quit_requested = true; }
  bool quit_requested = false;
  bool is_main_thread() const override { return std::this_thread::get_id() == main_; }

  // Waits until something is queued (or the timeout passes), then runs everything queued.
  std::size_t run_pending(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    std::deque<std::function<void()>> batch;
    {
      std::unique_lock lock(mutex_);
      cv_.wait_for(lock, wait, [&] { return !queue_.empty(); });
      batch.swap(queue_);
    }
    for (auto& fn : batch) fn();
    return batch.size();
  }

 private:
  std::thread::id main_ = std::this_thread::get_id();
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace vorn
