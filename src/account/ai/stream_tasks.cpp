/*
 * Runs each stream on its own thread, held in a Task inside a std::list, whose elements keep their
 * addresses, so the thread can safely refer to its own flags. Finished threads are joined lazily
 * by the next start; stop_all raises every flag and joins the rest.
 */
#include "account/ai/stream_tasks.h"

#include <exception>

#include "core/log.h"

namespace vorn {

StreamTasks::~StreamTasks() {
  stop_all();
}

void StreamTasks::stop_all() {
  std::list<Task> tasks;
  {
    std::lock_guard lock(mutex_);
    for (auto& task : tasks_) task.cancelled = true;
    tasks.splice(tasks.end(), tasks_);
  }
  for (auto& task : tasks)
    if (task.thread.joinable()) task.thread.join();
}

void StreamTasks::start(TaskFn fn) {
  std::lock_guard lock(mutex_);
  join_finished();
  auto& task = tasks_.emplace_back();
  task.thread = std::thread([&task, fn = std::move(fn)] {
    try {
      fn(task.cancelled);
    } catch (const std::exception& e) {
      log::app()->error("stream task failed: {}", e.what());
    } catch (...) {
      log::app()->error("stream task failed");
    }
    task.done = true;
  });
}

void StreamTasks::join_finished() {
  for (auto it = tasks_.begin(); it != tasks_.end();) {
    if (!it->done) {
      ++it;
      continue;
    }
    it->thread.join();
    it = tasks_.erase(it);
  }
}

}  // namespace vorn
