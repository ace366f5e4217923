#pragma once
// A bounded hand-off of PCM chunks from the audio callback (which never waits) to one consumer.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "realtime/mic_chunker.h"

namespace vorn {

class ChunkChannel {
 public:
  explicit ChunkChannel(std::size_t capacity) : capacity_(capacity) {}

  // Drops the chunk when the channel is full or closed.
  void offer(PcmChunk&& chunk) {
    {
      std::lock_guard lock(mutex_);
      if (closed_ || items_.size() >= capacity_) return;
      items_.push_back(std::move(chunk));
    }
    ready_.notify_one();
  }

  enum class Wait { chunk, timeout, closed };
  Wait receive(PcmChunk& out, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!ready_.wait_for(lock, timeout, [&] { return closed_ || !items_.empty(); })) return Wait::timeout;
    if (items_.empty()) return Wait::closed;
    out = std::move(items_.front());
    items_.pop_front();
    return Wait::chunk;
  }

  // Ends the hand-off: pending chunks are dropped, later offers too, and the consumer sees closed.
  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      items_.clear();
    }
    ready_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<PcmChunk> items_;
  std::size_t capacity_;
  bool closed_ = false;
};

}  // namespace vorn
