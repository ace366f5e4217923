#pragma once
// The threads of the long AI streams. Each stream gets a thread of its own, so that any number of
// them can wait on the backend without holding the runtime's blocking pool, and a cancel flag set when
// the application ends. Closing the window that asked does not stop a stream: the rest of the answer is
// read, its events find no page, and the tokens it used are still reported.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace vorn {

class StreamTasks {
 public:
  using TaskFn = std::function<void(const std::atomic<bool>& cancelled)>;

  StreamTasks() = default;
  StreamTasks(const StreamTasks&) = delete;
  StreamTasks& operator=(const StreamTasks&) = delete;
  // Cancels every stream still running and waits for its thread.
  ~StreamTasks();

  void start(TaskFn fn);
  // Cancels every stream and waits for its thread; streams started later run as before.
  void stop_all();

 private:
  struct Task {
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::thread thread;
  };
  void join_finished();  // with mutex_ held

  std::mutex mutex_;
  std::list<Task> tasks_;
};

}  // namespace vorn
