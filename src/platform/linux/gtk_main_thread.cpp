#include "platform/linux/gtk_main_thread.h"

#include <glib.h>

#include <utility>

#include "core/log.h"

namespace vorn::gtk {

GtkMainThread::GtkMainThread() : main_id_(std::this_thread::get_id()) {}

Status GtkMainThread::post(std::function<void()> fn) {
  std::lock_guard lock(mutex_);
  if (closed_) return fail(kMainLoopEnded);
  bool schedule = queue_.empty() && !draining_;
  queue_.push_back(std::move(fn));
  // One drain per batch keeps every posted closure in the order it was posted. An idle source rather
  // than g_main_context_invoke_full: that runs the function on the calling thread whenever the caller
  // can acquire the context (before the loop runs, or between its iterations).
  if (schedule) {
    Owned<GSource, g_source_unref> source(g_idle_source_new());
    g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
    g_source_set_callback(source.get(), &GtkMainThread::drain, this, nullptr);
    drain_source_ = SourceId(g_source_attach(source.get(), g_main_context_default()));
  }
  return {};
}

int GtkMainThread::drain(void* self_ptr) {
  auto* self = static_cast<GtkMainThread*>(self_ptr);
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lock(self->mutex_);
      if (self->queue_.empty() || self->closed_) {
        self->draining_ = false;
        self->drain_source_.ended();
        return G_SOURCE_REMOVE;
      }
      self->draining_ = true;
      fn = std::move(self->queue_.front());
      self->queue_.pop_front();
    }
    try {
      fn();
    } catch (const std::exception& e) {
      log::app()->error("main-thread task failed: {}", e.what());
    } catch (...) {
      log::app()->error("main-thread task failed");
    }
  }
}

void GtkMainThread::quit() {
  auto posted = post([this] {
    // A second quit while the step runs changes nothing: the step ends in bounded time.
    if (std::exchange(quitting_, true)) return;
    auto proceed = [this] {
      if (application_) g_application_quit(application_);
    };
    if (quit_step_)
      quit_step_(proceed);
    else
      proceed();
  });
  if (!posted) log::app()->info("quit after the main loop ended: {}", posted.error());
}

void GtkMainThread::close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    dropped.swap(queue_);
    drain_source_.reset();
  }
}

}  // namespace vorn::gtk
