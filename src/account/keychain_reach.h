#pragma once
// Whether the desktop's secret store answered the last time it was asked. A store that cannot be
// reached (no service on the bus, a call that ran into its timeout, a locked store) is not asked again
// by every token lookup: lookups answer from this memory until the user acts on the sign-in (signs in,
// saves or clears the token), which asks the store anew.
#include <mutex>
#include <optional>
#include <string>

#include "core/result.h"

namespace vorn {

class KeychainReach {
 public:
  // The store's error text while it is known to be out of reach.
  std::optional<std::string> failure() const;
  // Takes in the outcome of a keychain call: an error other than "no item" marks the store out of
  // reach, anything else marks it reachable.
  void note(const Status& outcome);
  // The user acted: the next lookup asks the store again.
  void retry();

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> failure_;
};

}  // namespace vorn
