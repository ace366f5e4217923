#pragma once
// A value behind its own mutex, with a poisoned mark: when an exception leaves a critical section the
// value may be half-changed, so every later lock fails with the fixed text for the rest of the process.
#include <exception>
#include <mutex>
#include <utility>

#include "core/result.h"

namespace vorn {

inline constexpr const char* kPoisonedLock = "poisoned lock: another task failed inside";

template <class T>
class Guarded {
 public:
  class Lock {
   public:
    Lock(Lock&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)), lock_(std::move(other.lock_)), exceptions_(other.exceptions_) {}
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    Lock& operator=(Lock&&) = delete;
    ~Lock() {
      if (owner_ && std::uncaught_exceptions() > exceptions_) owner_->poisoned_ = true;
    }
    T& operator*() { return owner_->value_; }
    T* operator->() { return &owner_->value_; }

   private:
    friend class Guarded;
    explicit Lock(Guarded& owner) : owner_(&owner), lock_(owner.mutex_), exceptions_(std::uncaught_exceptions()) {}
    Guarded* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_;
  };

  Guarded() = default;
  template <class... Args>
  explicit Guarded(std::in_place_t, Args&&... args) : value_(std::forward<Args>(args)...) {}

  [[nodiscard]] Result<Lock> lock() {
    Lock held(*this);
    if (poisoned_) return fail(kPoisonedLock);
    return held;
  }

  // Runs fn(T&) under the lock; an exception thrown by fn poisons the value and propagates.
  template <class Fn>
  [[nodiscard]] auto with(Fn&& fn) -> Result<std::invoke_result_t<Fn, T&>> {
    auto held = lock();
    if (!held) return std::unexpected(held.error());
    if constexpr (std::is_void_v<std::invoke_result_t<Fn, T&>>) {
      fn(**held);
      return {};
    } else {
      return fn(**held);
    }
  }

  bool poisoned() const { return poisoned_; }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;  // written and read only under mutex_
  T value_{};
};

}  // namespace vorn
