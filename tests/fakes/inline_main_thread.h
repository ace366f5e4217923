#pragma once
// A main thread for unit tests: the calling thread counts as the main thread and posted work runs at once.
#include "core/main_thread.h"

namespace vorn {

class InlineMainThread final : public MainThread {
 public:
  Status post(std::function<void()> fn) override {
    fn();
    return {};
  }
  void quit() override { quit_requested = true; }
  bool quit_requested = false;
  bool is_main_thread() const override { return true; }
};

}  // namespace vorn
