#pragma once
// The dialog paths of this process: every path the file dialog returned, asked about from any thread.
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/dialog_paths.h"

namespace vorn {

class PickedPaths final : public DialogPaths {
 public:
  void add(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    paths_.insert(paths.begin(), paths.end());
  }
  bool was_returned(std::string_view path) const override {
    std::lock_guard lock(mutex_);
    return paths_.contains(path);
  }

 private:
  mutable std::mutex mutex_;
  std::set<std::string, std::less<>> paths_;
};

}  // namespace vorn
