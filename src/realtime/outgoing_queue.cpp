/*
 * Implements the queue over one shared core guarded by its mutex. Senders count themselves in and
 * out, put appends and trims old audio, and poll takes from the front or arms a single waker. Any
 * change that could unblock the receiver fires that waker after unlocking.
 */
#include "realtime/outgoing_queue.h"

#include <algorithm>
#include <utility>

#include "core/log.h"

namespace vorn {

void detail::OutgoingCore::drop_oldest_audio_locked() {
  // Only appends carry audio_bytes, so control messages are skipped. With the 30 s default
  // (1,440,000 bytes), the oldest appends are removed until the total is back at or under the
  // limit.
  while (audio_queued > audio_limit) {
    auto oldest = std::ranges::find_if(items, [](const OutgoingMessage& m) { return m.audio_bytes > 0; });
    audio_queued -= oldest->audio_bytes;
    items.erase(oldest);
    if (!std::exchange(audio_dropped, true))
      log::target("app_lib::realtime")
          ->warn(
              "[realtime] le fournisseur ne lit plus : l'audio en attente au-delà de {} s est abandonné, le plus "
              "ancien d'abord",
              audio_limit / kAudioBytesPerSecond);
  }
}

void detail::OutgoingCore::wake_locked(std::unique_lock<std::mutex>& lock) {
  // The waker is taken out under the lock and called after unlocking, so it runs at most once and
  // never with the mutex held.
  auto fire = std::exchange(waker, nullptr);
  lock.unlock();
  if (fire) fire();
}

OutgoingSender::OutgoingSender(std::shared_ptr<detail::OutgoingCore> core) : core_(std::move(core)) {
  std::lock_guard lock(core_->mutex);
  ++core_->senders;
}

OutgoingSender::OutgoingSender(const OutgoingSender& other) : OutgoingSender(other.core_) {}

OutgoingSender& OutgoingSender::operator=(const OutgoingSender& other) {
  // Copying through a temporary counts the new sender in before the move assignment releases the
  // old one.
  if (this != &other) *this = OutgoingSender(other);
  return *this;
}

OutgoingSender& OutgoingSender::operator=(OutgoingSender&& other) noexcept {
  if (this != &other) {
    release();
    core_ = std::move(other.core_);
  }
  return *this;
}

OutgoingSender::~OutgoingSender() {
  release();
}

void OutgoingSender::release() {
  if (!core_) return;
  std::unique_lock lock(core_->mutex);
  // When the last sender leaves, the receiver is woken so it can see the queue closed once it is
  // drained.
  if (--core_->senders == 0) core_->wake_locked(lock);
  core_.reset();
}

Status OutgoingSender::put(OutgoingMessage message) const {
  if (!core_) return fail(kChannelClosed);
  std::unique_lock lock(core_->mutex);
  if (core_->receiver_closed) return fail(kChannelClosed);
  core_->audio_queued += message.audio_bytes;
  core_->items.push_back(std::move(message));
  core_->drop_oldest_audio_locked();
  core_->wake_locked(lock);
  return {};
}

OutgoingReceiver::Poll OutgoingReceiver::poll(OutgoingMessage& out, std::function<void()> waker) {
  std::lock_guard lock(core_->mutex);
  if (!core_->items.empty()) {
    out = std::move(core_->items.front());
    core_->items.pop_front();
    core_->audio_queued -= out.audio_bytes;
    return Poll::item;
  }
  // Queued items are still handed out after every sender is gone; closed is reported only once the
  // queue is empty.
  if (core_->senders == 0 || core_->receiver_closed) return Poll::closed;
  core_->waker = std::move(waker);
  return Poll::armed;
}

void OutgoingReceiver::close() {
  if (!core_) return;
  std::unique_lock lock(core_->mutex);
  core_->receiver_closed = true;
  core_->items.clear();
  core_->audio_queued = 0;
  core_->wake_locked(lock);
}

OutgoingQueue make_outgoing_queue(std::size_t audio_backlog_bytes) {
  auto core = std::make_shared<detail::OutgoingCore>();
  core->audio_limit = audio_backlog_bytes;
  OutgoingSender sender(core);
  return {std::move(sender), OutgoingReceiver(std::move(core))};
}

}  // namespace vorn
