/*
 * Captures system audio through a helper process for the live session. start_system_audio launches
 * the helper and hands its stdout and stderr to two readers that keep themselves alive through
 * their pending handlers on the app's io_context. It returns a handle whose two steps kill and
 * reap the child. The stdout reader checks the session under its ticket for each chunk and
 * forwards it as a base64 append message on the session's outgoing sender, emitting a level on the
 * way. A timer warns once if no read completes within kSystemAudioNoSignalDelay. The stderr reader
 * copies the helper's lines into the log.
 */
#include "realtime/system_audio.h"

#include <array>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <memory>

#include "core/app.h"
#include "core/base64.h"
#include "core/log.h"
#include "core/native_events.h"
#include "core/utf8.h"
#include "platform/resource_path.h"
#include "realtime/audio_level.h"
#include "realtime/client_messages.h"
#include "realtime/helper_process.h"

namespace vorn {

namespace asio = boost::asio;

namespace {

constexpr std::size_t kOutputRead = 8192;
constexpr std::size_t kDiagnosticsRead = 4096;

auto logger() {
  return log::target("app_lib::realtime");
}

// Nothing is reported when the ticket's session cannot be locked or is no longer active. Otherwise
// the page is told, and a close is queued that ends the session.
void report_system_audio_died(App& app, const SessionTicket& ticket) {
  std::optional<OutgoingSender> sender;
  {
    auto held = lock_current(ticket);
    if (!held || !(*held)->is_active) return;
    sender = (*held)->ws_sender;
  }
  logger()->warn("audiotee: capture système terminée de façon inattendue pendant une session active");
  app.events.emit_to_all(native_event::realtime_system_audio_capture_died, Json(nullptr));
  if (sender) (void)sender->put(OutgoingMessage::close_message());
}

class OutputReader : public std::enable_shared_from_this<OutputReader> {
 public:
  // The pipe and the timer share one strand, so their handlers never run at once and
  // first_read_done_ needs no lock.
  OutputReader(App& app, SessionTicket ticket, UniqueFd fd, std::shared_ptr<ChildProcess> child)
      : app_(app),
        ticket_(std::move(ticket)),
        child_(std::move(child)),
        strand_(asio::make_strand(app.runtime.io())),
        pipe_(strand_, fd.release()),
        deadline_(strand_) {}

  // The object must already be owned by a shared_ptr; each pending handler keeps it alive.
  void start() {
    deadline_.expires_after(kSystemAudioNoSignalDelay);
    deadline_.async_wait([self = shared_from_this()](const boost::system::error_code& ec) {
      // Cancelling the timer on the first read completes it with an error code, so the warning
      // fires at most once and only if no read completed in time.
      if (ec || self->first_read_done_) return;
      // No byte was taken from the pipe: the pending read simply goes on without a limit.
      logger()->warn(
          "audiotee: aucun audio reçu après 5s — capture système probablement bloquée (permission \"Screen & System "
          "Audio Recording\" refusée ?)");
      self->app_.events.emit_to_all(native_event::realtime_system_audio_no_signal, Json(nullptr));
    });
    read_next();
  }

 private:
  void read_next() {
    pipe_.async_read_some(asio::buffer(buffer_),
                          [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
                            // Any completion counts as the first read, even an error or end of
                            // file.
                            if (!self->first_read_done_) {
                              self->first_read_done_ = true;
                              self->deadline_.cancel();
                            }
                            // When reading stops for another reason (stale ticket, inactive
                            // session, failed send), the helper is left to the handle's kill and
                            // reap.
                            if (self->handle(ec, n)) {
                              self->read_next();
                              return;
                            }
                            logger()->info("audiotee: boucle de lecture stdout terminée");
                            // A helper whose output has ended serves nothing more: it is not left a
                            // zombie until the session's next start or stop.
                            if (ec || n == 0) {
                              self->child_->kill();
                              self->child_->reap();
                            }
                          });
  }

  // True to go on reading.
  bool handle(const boost::system::error_code& ec, std::size_t n) {
    // End of output or a read error means the helper is gone, and an active session is told so.
    if (ec || n == 0) {
      report_system_audio_died(app_, ticket_);
      return false;
    }
    std::optional<OutgoingSender> sender;
    {
      auto held = ticket_.session->lock();
      if (!held) return false;
      auto& s = **held;
      // A stale epoch or an inactive session ends this reader for good.
      if (s.epoch != ticket_.epoch || !s.is_active) {
        logger()->warn("audiotee: chunk ignoré, session is_active=false");
        return false;
      }
      // While paused, chunks are dropped but reading goes on, so the pipe never backs up.
      if (s.is_paused) return true;
      if (!s.ws_sender) {
        logger()->warn("audiotee: chunk ignoré, pas de ws_sender");
        return true;
      }
      sender = s.ws_sender;
      s.last_audio_sent_at = std::chrono::steady_clock::now();
    }
    std::span<const std::uint8_t> bytes(buffer_.data(), n);
    // A level needs at least two bytes, one pcm16 sample.
    if (n >= 2) emit_mic_level(app_, pcm_bytes_level(bytes));
    // A refused put ends the loop.
    if (!sender->put(audio_append(base64_of(bytes)))) {
      logger()->warn("audiotee: échec d'envoi sur le WebSocket");
      return false;
    }
    return true;
  }

  App& app_;
  SessionTicket ticket_;
  std::shared_ptr<ChildProcess> child_;
  asio::strand<asio::io_context::executor_type> strand_;
  asio::posix::stream_descriptor pipe_;
  asio::steady_timer deadline_;
  std::array<std::uint8_t, kOutputRead> buffer_{};
  bool first_read_done_ = false;
};

class DiagnosticsLogger : public std::enable_shared_from_this<DiagnosticsLogger> {
 public:
  DiagnosticsLogger(asio::io_context& io, UniqueFd fd) : pipe_(io, fd.release()) {}

  // Each read is split by itself, so a line that spans two reads is logged as two lines; on an
  // error or end of file the reader stops without logging.
  void read_next() {
    pipe_.async_read_some(
        asio::buffer(buffer_), [self = shared_from_this()](const boost::system::error_code& ec, std::size_t n) {
          if (ec || n == 0) return;
          auto text = utf8::lossy(std::string_view(reinterpret_cast<const char*>(self->buffer_.data()), n));
          for (const auto& line : diagnostic_lines(text)) logger()->info("[audiotee] {}", line);
          self->read_next();
        });
  }

 private:
  asio::posix::stream_descriptor pipe_;
  std::array<std::uint8_t, kDiagnosticsRead> buffer_{};
};

Result<SpawnedHelper> launch_helper(const ResourceResolver& resources) {
  auto path = resources.resolve(kAudioteeResource);
  if (!path) return fail(fmt::format("Impossible de localiser audiotee: {}", path.error()));
  // The helper is asked for 24000 Hz audio, as the session's pcm16 format expects.
  auto spawned = spawn_helper(*path, {"--sample-rate", "24000"});
  if (!spawned) return fail(fmt::format("Échec du lancement d'audiotee ({}): {}", path->string(), spawned.error()));
  return spawned;
}

}  // namespace

// Example: "a\r\nb\n" gives "a" and "b"; "a\n\nb" gives "a", "" and "b"; a final CR with no LF is
// kept; empty text gives no lines.
std::vector<std::string> diagnostic_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    auto end = text.find('\n');
    auto line = text.substr(0, end);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

Result<AudioSourceHandle> start_system_audio(App& app, const SessionTicket& ticket, const ResourceResolver& resources) {
  auto helper = VORN_TRY(launch_helper(resources));
  auto child = helper.child;
  // Both steps share the child with the stdout reader, so the child lives as long as either one.
  AudioSourceHandle handle([child] { child->kill(); }, [child] { child->reap(); });
  std::make_shared<DiagnosticsLogger>(app.runtime.io(), std::move(helper.stderr_fd))->read_next();
  std::make_shared<OutputReader>(app, ticket, std::move(helper.stdout_fd), child)->start();
  return handle;
}

}  // namespace vorn
