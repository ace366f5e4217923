#pragma once
// The threads of the long AI streams. Each stream gets a thread of its own, so that any number of
// them can wait on the backend without holding the runtime's blocking pool, and a cancel flag keyed
// by the window it answers, set when that window goes away or when the application ends.
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/window_system.h"

namespace vorn {

class StreamTasks {
 public:
  using TaskFn = std::function<void(const std::atomic<bool>& cancelled)>;

  StreamTasks() = default;
  StreamTasks(const StreamTasks&) = delete;
  StreamTasks& operator=(const StreamTasks&) = delete;
  // Cancels every stream still running and waits for its thread.
  ~StreamTasks();

  void start(std::string window, TaskFn fn);
  // Cancels every stream and waits for its thread; streams started later run as before.
  void stop_all();
  // Cancels the streams started for this window; they end within about a second.
  void cancel_window(std::string_view window);

 private:
  struct Task {
    std::string window;
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::thread thread;
  };
  void join_finished();  // with mutex_ held

  std::mutex mutex_;
  std::list<Task> tasks_;
};

// Has every window that is destroyed, now or later, cancel its streams.
void cancel_streams_of_closed_windows(WindowSystem& windows, StreamTasks& streams);

}  // namespace vorn
