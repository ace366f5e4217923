#include "account/ai/stream_tasks.h"

#include <exception>

#include "core/log.h"
#include "platform/window_system.h"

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

void StreamTasks::start(std::string window, TaskFn fn) {
  std::lock_guard lock(mutex_);
  join_finished();
  auto& task = tasks_.emplace_back();
  task.window = std::move(window);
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

void StreamTasks::cancel_window(std::string_view window) {
  std::lock_guard lock(mutex_);
  for (auto& task : tasks_)
    if (task.window == window) task.cancelled = true;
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

StreamTasks& stream_tasks(App& app) {
  if (auto* tasks = app.state.get<StreamTasks>()) return *tasks;
  return app.state.emplace<StreamTasks>();
}

void cancel_window_streams(App& app, std::string_view window) {
  if (auto* tasks = app.state.get<StreamTasks>()) tasks->cancel_window(window);
}

void cancel_streams_of_closed_windows(App& app) {
  auto* windows = app.state.get<WindowSystem>();
  if (!windows) return;
  windows->on_any_window_event([&app](const WindowEvent& event) {
    if (event.kind == WindowEventKind::destroyed) cancel_window_streams(app, event.label);
  });
}

}  // namespace vorn
