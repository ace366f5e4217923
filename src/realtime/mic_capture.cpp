/*
 * Captures the default microphone for a live session and streams it to the provider. A named
 * thread builds the input stream, whose callback feeds a MicChunker and offers finished chunks to
 * a bounded channel. capture_loop drains that channel and, for each chunk, checks the session
 * under its lock before sending it as a base64 audio append. The returned handle's signal closes
 * the channel, which ends the loop and drops the stream; its reap joins the thread.
 */
#include "realtime/mic_capture.h"

#include <pthread.h>

#include <memory>
#include <thread>

#include "core/app.h"
#include "core/base64.h"
#include "core/log.h"
#include "core/native_events.h"
#include "platform/audio_input.h"
#include "realtime/audio_level.h"
#include "realtime/chunk_channel.h"
#include "realtime/client_messages.h"

namespace vorn {

namespace {

constexpr std::size_t kChannelCapacity = 8;
// The audio layer's one-word tag at the head of the capture's log lines.
constexpr const char* kTag = "pulseaudio: ";

auto logger() {
  return log::target("app_lib::realtime");
}

// What the capture thread and the handle share; the handle's reap joins the thread.
struct MicThread {
  std::shared_ptr<ChunkChannel> channel = std::make_shared<ChunkChannel>(kChannelCapacity);
  std::thread thread;
};

// Writes each sample as little-endian 16-bit bytes before base64. For example, -2 becomes 0xFFFE,
// stored as FE then FF.
std::string bytes_base64(const PcmChunk& chunk) {
  std::vector<std::uint8_t> bytes(chunk.size() * 2);
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    auto v = static_cast<std::uint16_t>(chunk[i]);
    bytes[2 * i] = static_cast<std::uint8_t>(v & 0xff);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  return base64_of(bytes);
}

// Stops a session whose microphone could not start. The sender is copied under the lock, and the
// event and the close message go out after the lock is released. A session that is no longer
// current or active gets nothing, not even the log line.
void report_mic_capture_failed(App& app, const SessionTicket& ticket) {
  std::optional<OutgoingSender> sender;
  {
    auto held = lock_current(ticket);
    if (!held || !(*held)->is_active) return;
    sender = (*held)->ws_sender;
  }
  logger()->warn("{}capture micro native indisponible, session arrêtée", kTag);
  app.events.emit_to_all(native_event::realtime_mic_capture_failed, Json(nullptr));
  if (sender) (void)sender->put(OutgoingMessage::close_message());
}

enum class Verdict { send, skip, end };

// Under the lock: may this chunk go out, and through which sender.
Verdict check_session(const SessionTicket& ticket, std::optional<OutgoingSender>& sender) {
  auto held = lock_current(ticket);
  // end stops the loop for good (poisoned lock, newer epoch or stopped session). skip discards
  // only this chunk, so a paused session keeps the thread running.
  if (!held || !(*held)->is_active) return Verdict::end;
  if ((*held)->is_paused || !(*held)->ws_sender) return Verdict::skip;
  sender = (*held)->ws_sender;
  (*held)->last_audio_sent_at = std::chrono::steady_clock::now();
  return Verdict::send;
}

// Alternates between chunks and 500 ms receive timeouts. A timeout rechecks the session, so the
// loop still ends when no audio ever arrives.
void capture_loop(App& app, const SessionTicket& ticket, ChunkChannel& channel) {
  const auto started = std::chrono::steady_clock::now();
  bool audio_seen = false;
  bool no_signal_reported = false;
  PcmChunk chunk;
  for (;;) {
    auto got = channel.receive(chunk, kMicReceiveTimeout);
    if (got == ChunkChannel::Wait::closed) return;
    if (got == ChunkChannel::Wait::chunk) {
      audio_seen = true;
      std::optional<OutgoingSender> sender;
      auto verdict = check_session(ticket, sender);
      if (verdict == Verdict::end) return;
      if (verdict == Verdict::skip) continue;
      emit_mic_level(app, pcm_level(chunk));
      // put fails only once the queue's receiver has closed, so the thread ends instead of
      // retrying.
      if (!sender->put(audio_append(bytes_base64(chunk)))) {
        logger()->warn("{}échec d'envoi sur le WebSocket", kTag);
        return;
      }
      continue;
    }
    {
      auto held = lock_current(ticket);
      if (!held || !(*held)->is_active) return;
    }
    // Reported once, and only when no chunk at all has come since the loop started. With the 5 s
    // delay, it fires at the first timeout after 5 s.
    if (!audio_seen && !no_signal_reported && std::chrono::steady_clock::now() - started > kMicNoSignalDelay) {
      logger()->warn("{}aucun audio micro reçu après 5s — le device par défaut ne délivre peut-être aucun échantillon",
                     kTag);
      app.events.emit_to_all(native_event::realtime_mic_no_signal, Json(nullptr));
      no_signal_reported = true;
    }
  }
}

void run_mic_capture(App& app, AudioInput& input, InputDevice device, InputConfig config, SessionTicket ticket,
                     const std::shared_ptr<ChunkChannel>& channel) {
  auto chunker = std::make_shared<MicChunker>(config.channels, config.sample_rate);
  // The callback holds only a weak reference, so it never extends the channel's life. Once the
  // channel is gone, finished chunks are discarded.
  std::weak_ptr<ChunkChannel> sink = channel;
  auto built = input.build_stream(
      device, config,
      [chunker, sink](std::span<const float> block) {
        chunker->push(block, [&](PcmChunk&& chunk) {
          if (auto channel = sink.lock()) channel->offer(std::move(chunk));
        });
      },
      [](const std::string& error) { logger()->error("{}erreur du flux micro: {}", kTag, error); });
  if (!built) {
    logger()->error("{}échec de création du flux micro: {}", kTag, built.error());
    report_mic_capture_failed(app, ticket);
    return;
  }
  auto stream = std::move(*built);
  if (auto played = stream->play(); !played) {
    logger()->error("{}échec du démarrage du flux micro: {}", kTag, played.error());
    report_mic_capture_failed(app, ticket);
    return;
  }
  capture_loop(app, ticket, *channel);
  stream.reset();  // no callback runs after this
  logger()->info("{}boucle de capture micro terminée", kTag);
}

}  // namespace

Result<AudioSourceHandle> start_mic_capture(App& app, std::shared_ptr<AudioInput> input, const SessionTicket& ticket) {
  auto device = input->default_input();
  if (!device) return fail("Aucun périphérique d'entrée audio disponible");
  auto config = input->input_config(*device);
  if (!config) return fail(fmt::format("Impossible de lire la config micro par défaut: {}", config.error()));
  if (config->format != SampleFormat::f32)
    return fail(fmt::format("Format d'échantillon micro non supporté: {}", sample_format_name(config->format)));

  auto state = std::make_shared<MicThread>();
  try {
    // The thread holds the channel, not the handle's state: the state, and with it the thread
    // object, belongs to the handle alone.
    state->thread =
        std::thread([&app, input, device = *device, config = *config, ticket, channel = state->channel]() noexcept {
          pthread_setname_np(pthread_self(), "mic-capture");
          // The thread lambda is noexcept, so an exception escaping it would terminate the
          // process; here it is caught and logged instead.
          try {
            run_mic_capture(app, *input, device, config, ticket, channel);
          } catch (const std::exception& e) {
            logger()->error("{}{}", kTag, e.what());
          }
        });
  } catch (const std::system_error& e) {
    return fail(fmt::format("Impossible de démarrer le thread de capture micro: {}", e.what()));
  }
  // The session reaps its audio source outside the session lock, which the thread takes for each chunk.
  return AudioSourceHandle([state] { state->channel->close(); },
                           [state] {
                             // Waits for the thread to return. Without a prior signal, this lasts
                             // until the loop ends by itself, for example when a timeout finds the
                             // session stopped.
                             if (state->thread.joinable()) state->thread.join();
                           });
}

}  // namespace vorn
