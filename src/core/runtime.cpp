#include "core/runtime.h"

#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vorn {
namespace {

// Named so that /proc and a debugger tell the runtime's threads from the toolkit's.
void name_this_thread(const char* name) {
  pthread_setname_np(pthread_self(), name);
}

// Threads for blocking work, started as the work comes and ended after sitting idle.
class BlockingPool {
 public:
  BlockingPool(unsigned limit, std::chrono::milliseconds idle_life)
      : limit_(std::max(1u, limit)), idle_life_(idle_life) {}
  ~BlockingPool() { join(); }

  void post(std::function<void()> fn) {
    std::vector<std::thread> ended;
    {
      std::lock_guard lock(mutex_);
      if (closed_) return;
      queue_.push_back(std::move(fn));
      ended.swap(ended_);
      if (queue_.size() > idle_ && running_ < limit_)
        start_locked();
      else
        wake_.notify_one();
    }
    for (auto& thread : ended) thread.join();  // each has left its loop and is returning
  }

  // Runs what is queued, and what that queues, then ends every thread.
  void join() {
    std::unique_lock lock(mutex_);
    if (closed_) return;
    closing_ = true;
    wake_.notify_all();
    while (running_ > 0 || !ended_.empty()) {
      std::vector<std::thread> all;
      all.swap(ended_);
      for (auto& [id, thread] : threads_) all.push_back(std::move(thread));
      threads_.clear();
      lock.unlock();
      for (auto& thread : all) thread.join();
      lock.lock();
    }
    closed_ = true;
  }

 private:
  void start_locked() {
    ++running_;
    std::thread thread([this] { run(); });
    auto id = thread.get_id();
    threads_.emplace(id, std::move(thread));
  }

  void run() {
    name_this_thread("vorn-blocking");
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait_for(lock, idle_life_, [this] { return !queue_.empty() || closing_; });
      --idle_;
      if (queue_.empty()) break;  // idle for its whole life, or the pool is ending
      auto fn = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      fn();
      fn = nullptr;  // what the work held goes before the next wait
      lock.lock();
    }
    --running_;
    if (auto it = threads_.find(std::this_thread::get_id()); it != threads_.end()) {
      ended_.push_back(std::move(it->second));
      threads_.erase(it);
    }
  }

  const unsigned limit_;
  const std::chrono::milliseconds idle_life_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  std::map<std::thread::id, std::thread> threads_;  // the running threads
  std::vector<std::thread> ended_;                  // threads that left their loop, to be joined
  std::size_t idle_ = 0;
  unsigned running_ = 0;
  bool closing_ = false;
  bool closed_ = false;
};

}  // namespace

struct Runtime::Impl {
  boost::asio::io_context io;
  std::optional<boost::asio::executor_work_guard<boost::asio::io_context::executor_type>> guard;
  std::vector<std::thread> workers;
  BlockingPool blocking;
  std::once_flag stopped;

  Impl(unsigned n, unsigned blocking_threads, std::chrono::milliseconds idle_life)
      : guard(io.get_executor()), blocking(blocking_threads, idle_life) {
    for (unsigned i = 0; i < n; ++i)
      workers.emplace_back([this] {
        name_this_thread("vorn-io");
        io.run();
      });
  }
};

// Each thread of the runtime gets a glibc arena of its own. glibc raises its threshold for serving a
// block by mmap to the size of every such block freed, so after one document import the next
// import's megabyte buffers come from the arena of whichever thread runs it, and an arena keeps its
// freed top for good (malloc_trim leaves the tops of thread arenas alone): the app grew by several
// megabytes per import. A fixed threshold keeps large blocks mapped and returned when freed.
constexpr int kLargeBlockBytes = 128 * 1024;

Runtime::Runtime(unsigned workers, unsigned blocking_threads, std::chrono::milliseconds idle_life) {
  static std::once_flag allocator;
  std::call_once(allocator, [] { ::mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes); });
  impl_ = std::make_unique<Impl>(std::max(1u, workers), blocking_threads, idle_life);
}

Runtime::~Runtime() {
  shutdown();
}

void Runtime::spawn(std::function<void()> fn) {
  boost::asio::post(impl_->io, std::move(fn));
}

void Runtime::spawn_blocking(std::function<void()> fn) {
  impl_->blocking.post(std::move(fn));
}

boost::asio::io_context& Runtime::io() {
  return impl_->io;
}

void Runtime::shutdown() {
  std::call_once(impl_->stopped, [this] {
    impl_->guard.reset();
    impl_->blocking.join();
    impl_->io.stop();
    for (auto& t : impl_->workers) t.join();
  });
}

}  // namespace vorn
