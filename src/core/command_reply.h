#pragma once
// The one boundary between a command body and the page's promise: whatever the body does (returns,
// throws, replies from another thread), the page gets exactly one answer.
#include <atomic>
#include <functional>
#include <memory>

#include "core/json.h"
#include "core/result.h"

namespace vorn {

// Answers a call exactly once; may be called from any thread.
using CommandReply = std::function<void(Result<Json>)>;

// Runs fn, turning an escaping exception into the failure text (a body that throws is a bug, but
// its caller still gets an answer).
template <class Fn>
Result<Json> run_to_reply(Fn&& fn) noexcept {
  try {
    return fn();
  } catch (const std::exception& e) {
    return fail(e.what());
  } catch (...) {
    return fail("unknown failure");
  }
}

// A reply that passes on only its first answer: copies share the mark, so a body that replied and
// then threw, or replied twice, still answers the page once.
inline CommandReply reply_once(CommandReply reply) {
  struct Once {
    CommandReply reply;
    std::atomic<bool> answered{false};
  };
  auto once = std::make_shared<Once>(std::move(reply));
  return [once](Result<Json> result) {
    if (!once->answered.exchange(true)) once->reply(std::move(result));
  };
}

}  // namespace vorn
