#pragma once
// A URL opener that records each address it was asked to open, and can be told to fail.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/opener.h"

namespace vorn {

class RecordingUrlOpener final : public UrlOpener {
 public:
  Status open(std::string_view url) override {
    std::lock_guard lock(mutex_);
    opened_.emplace_back(url);
    if (failure_) return fail(*failure_);
    return {};
  }
  void fail_with(std::string message) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(message);
  }
  std::vector<std::string> opened() const {
    std::lock_guard lock(mutex_);
    return opened_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> opened_;
  std::optional<std::string> failure_;
};

}  // namespace vorn
