#pragma once
// The one keychain item of the app: the session token, stored by the desktop's secret store.
#include <string>
#include <string_view>

#include "core/result.h"

namespace vorn {

struct Keychain {
  virtual ~Keychain() = default;
  // The item's bytes, or the store's error text (kKeychainItemNotFound when there is no item).
  [[nodiscard]] virtual Result<std::string> read_token() = 0;
  // Creates the item or replaces its bytes.
  [[nodiscard]] virtual Status write_token(std::string_view token) = 0;
  // An item that is already absent is not an error.
  [[nodiscard]] virtual Status delete_token() = 0;
};

inline constexpr const char* kKeychainItemNotFound = "The specified item could not be found in the keychain.";

}  // namespace vorn
