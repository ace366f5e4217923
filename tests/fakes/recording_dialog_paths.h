#pragma once
// Dialog paths for tests: the paths a test "picked", and every path that was asked about.
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/dialog_paths.h"

namespace vorn {

class RecordingDialogPaths final : public DialogPaths {
 public:
  void pick(std::string path) {
    std::lock_guard lock(mutex_);
    picked_.insert(std::move(path));
  }
  std::optional<std::string> picked_file(std::string_view path) const override {
    std::lock_guard lock(mutex_);
    asked_.emplace_back(path);
    if (!picked_.contains(std::string(path))) return std::nullopt;
    return std::string(path);
  }
  std::vector<std::string> asked() const {
    std::lock_guard lock(mutex_);
    return asked_;
  }

 private:
  mutable std::mutex mutex_;
  std::set<std::string> picked_;
  mutable std::vector<std::string> asked_;
};

}  // namespace vorn
