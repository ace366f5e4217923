#pragma once
// Work that must run on the main thread (every window and web-view call) is posted there.
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>

#include "core/result.h"

namespace vorn {

struct MainThread {
  virtual ~MainThread() = default;
  // Queues fn to run on the main thread. Fails once the main loop has ended; fn is then destroyed unrun.
  virtual Status post(std::function<void()> fn) = 0;
  virtual bool is_main_thread() const = 0;
  // Ends the main loop once the closures queued before this have run.
  virtual void quit() = 0;
};

inline constexpr const char* kMainLoopEnded = "the main loop has ended";
inline constexpr const char* kMainCallCancelled = "main-thread call cancelled";
inline constexpr const char* kMainCallTimedOut = "main-thread call timed out";

// Runs fn on the main thread and waits at most `timeout` for its result. Called on the main thread it
// runs fn at once. A closure destroyed unrun (the loop ended) completes as cancelled.
template <class Fn>
auto call_on_main(MainThread& main, Fn fn, std::chrono::milliseconds timeout) -> Result<std::invoke_result_t<Fn>> {
  using T = std::invoke_result_t<Fn>;
  if (main.is_main_thread()) {
    if constexpr (std::is_void_v<T>) {
      fn();
      return {};
    } else {
      return fn();
    }
  }
  struct OneShot {
    std::promise<std::optional<std::conditional_t<std::is_void_v<T>, bool, T>>> promise;
    bool settled = false;
    ~OneShot() {
      if (!settled) promise.set_value(std::nullopt);
    }
  };
  auto shot = std::make_shared<OneShot>();
  auto future = shot->promise.get_future();
  auto posted = main.post([shot = std::move(shot), fn = std::move(fn)]() mutable {
    shot->settled = true;
    if constexpr (std::is_void_v<T>) {
      fn();
      shot->promise.set_value(true);
    } else {
      shot->promise.set_value(fn());
    }
  });
  if (!posted) return std::unexpected(posted.error());
  if (future.wait_for(timeout) != std::future_status::ready) return fail(kMainCallTimedOut);
  auto value = future.get();
  if (!value) return fail(kMainCallCancelled);
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*value);
  }
}

}  // namespace vorn
