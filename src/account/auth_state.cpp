/*
 * Keeps a sign-in deadline and a generation counter under one mutex: start sets the deadline, take
 * consumes it once, and cancel clears it and bumps the generation.
 */
#include "account/auth_state.h"

namespace vorn {

void PendingSignIn::start(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  deadline_ = now + kLifetime;
}

std::optional<std::uint64_t> PendingSignIn::take(Clock::time_point now) {
  std::lock_guard lock(mutex_);
  if (!deadline_ || now > *deadline_) return std::nullopt;
  deadline_.reset();
  return generation_;
}

void PendingSignIn::cancel() {
  std::lock_guard lock(mutex_);
  deadline_.reset();
  ++generation_;
}

bool PendingSignIn::is_current(std::uint64_t generation) const {
  std::lock_guard lock(mutex_);
  return generation == generation_;
}

}  // namespace vorn
