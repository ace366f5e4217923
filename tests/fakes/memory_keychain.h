#pragma once
// A keychain in memory whose calls can be made to fail with a given text.
#include <mutex>
#include <optional>
#include <string>

#include "platform/keychain.h"

namespace vorn {

class MemoryKeychain final : public Keychain {
 public:
  Result<std::string> read_token() override {
    std::lock_guard lock(mutex_);
    if (read_error) return fail(*read_error);
    if (!item) return fail(kKeychainItemNotFound);
    return *item;
  }
  Status write_token(std::string_view token) override {
    std::lock_guard lock(mutex_);
    if (write_error) return fail(*write_error);
    item = std::string(token);
    return {};
  }
  Status delete_token() override {
    std::lock_guard lock(mutex_);
    if (delete_error) return fail(*delete_error);
    item.reset();
    return {};
  }

  std::optional<std::string> item;
  std::optional<std::string> read_error, write_error, delete_error;

 private:
  std::mutex mutex_;
};

}  // namespace vorn
