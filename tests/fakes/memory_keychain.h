#pragma once
// A keychain in memory whose calls can be made to fail with a given text.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "platform/keychain.h"

namespace vorn {

class MemoryKeychain final : public Keychain {
 public:
  Result<std::string> read_token() override {
    std::lock_guard lock(mutex_);
    ++reads;
    if (read_error) return fail(*read_error);
    if (!item) return fail(kKeychainItemNotFound);
    return *item;
  }
  Status write_token(std::string_view token) override {
    std::lock_guard lock(mutex_);
    ++writes;
    changed_.notify_all();
    if (write_error) return fail(*write_error);
    item = std::string(token);
    changed_.notify_all();
    return {};
  }
  Status delete_token() override {
    std::lock_guard lock(mutex_);
    if (delete_error) return fail(*delete_error);
    item.reset();
    changed_.notify_all();
    return {};
  }

  std::optional<std::string> item;
  std::optional<std::string> read_error, write_error, delete_error;
  int reads = 0;
  int writes = 0;  // tried, failed ones included

  // For writes made on another thread: true once the item holds `expected`.
  bool wait_for_item(const std::optional<std::string>& expected) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return item == expected; });
  }
  bool wait_for_writes(int count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return writes >= count; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace vorn
