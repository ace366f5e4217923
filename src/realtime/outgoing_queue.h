#pragma once
// The outgoing queue of one realtime connection: unbounded, many senders, one receiver (the writer).
// A put never blocks. The queue closes for the receiver once every sender is gone and it is drained;
// once the receiver is closed every put fails.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/result.h"

namespace vorn {

struct OutgoingMessage {
  enum class Kind { text, close };
  Kind kind = Kind::text;
  std::string text;  // the JSON text of a text message; empty for a close (no code, no reason)

  static OutgoingMessage text_message(std::string json) { return {Kind::text, std::move(json)}; }
  static OutgoingMessage close_message() { return {Kind::close, {}}; }
};

inline constexpr const char* kChannelClosed = "channel closed";

namespace detail {
struct OutgoingCore {
  std::mutex mutex;
  std::deque<OutgoingMessage> items;
  std::size_t senders = 0;
  bool receiver_closed = false;
  std::function<void()> waker;  // armed by a receiver with nothing to take; fired once by the next change
  void wake_locked(std::unique_lock<std::mutex>& lock);
};
}  // namespace detail

class OutgoingSender {
 public:
  explicit OutgoingSender(std::shared_ptr<detail::OutgoingCore> core);
  OutgoingSender(const OutgoingSender& other);
  OutgoingSender(OutgoingSender&& other) noexcept = default;
  OutgoingSender& operator=(const OutgoingSender& other);
  OutgoingSender& operator=(OutgoingSender&& other) noexcept;
  ~OutgoingSender();

  // Fails with "channel closed" once the receiver has ended.
  [[nodiscard]] Status put(OutgoingMessage message) const;

 private:
  void release();
  std::shared_ptr<detail::OutgoingCore> core_;
};

class OutgoingReceiver {
 public:
  explicit OutgoingReceiver(std::shared_ptr<detail::OutgoingCore> core) : core_(std::move(core)) {}
  OutgoingReceiver(OutgoingReceiver&&) noexcept = default;
  OutgoingReceiver& operator=(OutgoingReceiver&&) noexcept = default;
  ~OutgoingReceiver() { close(); }

  enum class Poll { item, closed, armed };
  // Takes the next item; or reports the queue closed and empty; or arms `waker`, which the next put,
  // the drop of the last sender or close() calls once, from whatever thread made that change.
  Poll poll(OutgoingMessage& out, std::function<void()> waker);
  // Ends the receiving side: queued items are discarded and later puts fail.
  void close();

 private:
  std::shared_ptr<detail::OutgoingCore> core_;
};

struct OutgoingQueue {
  OutgoingSender sender;
  OutgoingReceiver receiver;
};
OutgoingQueue make_outgoing_queue();

}  // namespace vorn
