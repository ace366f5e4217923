#pragma once
// The main thread is the thread that runs the default GLib main context.
#include <gio/gio.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/main_thread.h"
#include "platform/linux/gobject_ptr.h"

namespace vorn::gtk {

class GtkMainThread final : public MainThread {
 public:
  GtkMainThread();
  Status post(std::function<void()> fn) override;
  bool is_main_thread() const override { return std::this_thread::get_id() == main_id_; }
  void quit() override;
  // What runs on the main thread between a quit and the end of the loop, once per process; it calls
  // `proceed` (on the main thread) when the loop may end.
  using QuitStep = std::function<void(std::function<void()> proceed)>;
  void before_quit(QuitStep step) { quit_step_ = std::move(step); }
  // The application whose loop quit() ends.
  void serve(GApplication* application) { application_ = application; }
  // After the loop has ended: refuses new work and destroys queued work unrun (one-shots cancel).
  void close();

 private:
  static int drain(void* self);
  std::thread::id main_id_;
  GApplication* application_ = nullptr;
  QuitStep quit_step_;
  bool quitting_ = false;  // main thread only
  std::mutex mutex_;
  std::deque<std::function<void()>> queue_;
  bool closed_ = false;
  bool draining_ = false;
  SourceId drain_source_;  // the drain waiting to run, if any
};

}  // namespace vorn::gtk
