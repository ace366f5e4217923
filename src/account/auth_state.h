#pragma once
// The shared sign-in state: the session token in memory beside the keychain item that keeps it across
// launches, and the sign-in this process started.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "account/keychain_reach.h"
#include "core/command_reply.h"
#include "core/guarded.h"
#include "platform/keychain.h"

namespace vorn {

// The session token in memory (empty at start-up).
struct AuthTokenCache : Guarded<std::optional<std::string>> {};

// A sign-in opened in the browser by this process. A deep link is acted on only while one is pending,
// and only once; signing out retires it together with any code exchange it started.
class PendingSignIn {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::minutes kLifetime{10};

  void start(Clock::time_point now);
  // The sign-in's generation when one is pending and not expired; it is no longer pending afterwards.
  std::optional<std::uint64_t> take(Clock::time_point now);
  // Ends the pending sign-in and makes every generation handed out so far stale.
  void cancel();
  bool is_current(std::uint64_t generation) const;

 private:
  mutable std::mutex mutex_;
  std::optional<Clock::time_point> deadline_;
  std::uint64_t generation_ = 0;
};

// The replies waiting for the one keychain lookup under way: lookups asked for meanwhile share it, so
// a store that hangs holds one pool thread, not one per caller.
struct KeychainLookups {
  std::mutex mutex;
  std::vector<CommandReply> waiting;
};

// The account's part of the application state, created at start-up with the keychain it writes to.
struct AccountState {
  explicit AccountState(Keychain& keychain_item) : keychain(keychain_item) {}
  Keychain& keychain;
  KeychainReach keychain_reach;
  KeychainLookups lookups;
  AuthTokenCache token_cache;
  PendingSignIn pending_sign_in;
};

}  // namespace vorn
