/*
 * Records under a mutex the last keychain error, clearing it on success, on a missing item, or
 * when retry is called.
 */
#include "account/keychain_reach.h"

#include "platform/keychain.h"

namespace vorn {

std::optional<std::string> KeychainReach::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

void KeychainReach::note(const Status& outcome) {
  std::lock_guard lock(mutex_);
  if (outcome || outcome.error() == kKeychainItemNotFound) {
    failure_.reset();
  } else {
    failure_ = outcome.error();
  }
}

void KeychainReach::retry() {
  std::lock_guard lock(mutex_);
  failure_.reset();
}

}  // namespace vorn
