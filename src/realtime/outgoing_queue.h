#pragma once
// The outgoing queue of one realtime connection: many senders, one receiver (the writer). A put never
// blocks. Control messages are never dropped; audio appends are held up to a backlog (30 s of audio by
// default), beyond which the oldest are dropped, so a provider that stops reading cannot make the queue
// grow for the rest of the session. The queue closes for the receiver once every sender is gone and it
// is drained; once the receiver is closed every put fails.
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
  std::string text;             // the JSON text of a text message; empty for a close (no code, no reason)
  std::size_t audio_bytes = 0;  // the PCM bytes an audio append carries; 0 for every other message

  static OutgoingMessage text_message(std::string json) { return {Kind::text, std::move(json)}; }
  static OutgoingMessage audio_message(std::string json, std::size_t audio_bytes) {
    return {Kind::text, std::move(json), audio_bytes};
  }
  static OutgoingMessage close_message() { return {Kind::close, {}}; }
};

// The audio sent is PCM16 mono at 24 kHz.
inline constexpr std::size_t kAudioBytesPerSecond = 24'000 * 2;
inline constexpr std::size_t kAudioBacklogBytes = 30 * kAudioBytesPerSecond;

inline constexpr const char* kChannelClosed = "channel closed";

namespace detail {
struct OutgoingCore {
  std::mutex mutex;
  std::deque<OutgoingMessage> items;
  std::size_t senders = 0;
  bool receiver_closed = false;
  std::size_t audio_limit = kAudioBacklogBytes;
  std::size_t audio_queued = 0;  // the audio bytes of the queued appends
  bool audio_dropped = false;    // reported once per connection
  void drop_oldest_audio_locked();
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
OutgoingQueue make_outgoing_queue(std::size_t audio_backlog_bytes = kAudioBacklogBytes);

}  // namespace vorn
