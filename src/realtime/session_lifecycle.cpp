/*
 * Starts and stops the one live session kept in a shared, locked record. A start marks the record
 * as starting, bumps its epoch, then works mostly without the lock: it picks the context, builds
 * instructions, mints a client secret, connects, queues the session update, optionally starts
 * audio and runs the connection. Between steps it relocks through StartClaim, which fails with
 * kStoppedDuringStart once the record's epoch has moved on. If the start exits early, StartClaim's
 * destructor clears the starting mark and drops the connection. A stop resets the record, retires
 * the epoch of a start under way, and ends audio, the connection and the usage report outside the
 * lock.
 */
#include "realtime/session_lifecycle.h"

#include "core/app.h"
#include "core/log.h"
#include "core/native_events.h"
#include "realtime/client_messages.h"
#include "realtime/event_reader.h"
#include "realtime/live_connection.h"
#include "realtime/session_mint.h"

namespace vorn {

namespace {

// A start in progress: the epoch it reserved and the undo of its starting mark on every early exit.
class StartClaim {
 public:
  StartClaim(std::shared_ptr<SharedRealtimeSession> session, std::uint64_t epoch)
      : session_(std::move(session)), epoch_(epoch) {}
  // Unless done() was called, undoes the start, but only while the record's epoch is still this
  // start's; a stop that bumped the epoch has already reset the record, and nothing of a later
  // session is touched.
  ~StartClaim() {
    if (done_) return;
    std::shared_ptr<LiveConnection> dropped;  // ended after the lock is released
    auto held = session_->lock();
    if (held && (*held)->epoch == epoch_) {
      (*held)->starting = false;
      dropped = std::move((*held)->connection);
    }
  }
  SessionTicket ticket() const { return {session_, epoch_}; }
  // The record while this start still owns it; the stop error when a stop came in between.
  Result<SharedRealtimeSession::Lock> lock() {
    auto held = VORN_TRY(session_->lock());
    // A stop during the start moves the epoch on, so every later step of this start sees a
    // mismatch and gives up with the stop error.
    if (held->epoch != epoch_) return fail(kStoppedDuringStart);
    return held;
  }
  void done() { done_ = true; }

 private:
  std::shared_ptr<SharedRealtimeSession> session_;
  std::uint64_t epoch_;
  bool done_ = false;
};

// The request's context wins; otherwise a copy of the stored one, which may itself be empty.
Result<std::optional<ListenContext>> chosen_context(LiveSession& live, const StartRequest& request) {
  if (request.context) return request.context;
  return live.listen_context.with([](std::optional<ListenContext>& stored) { return stored; });
}

}  // namespace

Status start_live_session(App& app, LiveSession& live, const StartRequest& request, const RealtimeEndpoint& endpoint) {
  auto session = live.record;
  std::shared_ptr<LiveConnection> ended_connection;
  std::uint64_t epoch = 0;
  {
    auto held = VORN_TRY(session->lock());
    // A second start while one is active or still starting fails at once and leaves the record
    // untouched.
    if (held->is_active || held->starting) return fail(kSessionAlreadyActive);
    held->starting = true;
    // Example: epoch 4 becomes 5 for this start; a stop arriving now sets the record's epoch to 6,
    // and this start's claim no longer matches.
    epoch = ++held->epoch;
    ended_connection = std::move(held->connection);  // of a session that ended without a stop
  }
  StartClaim claim(session, epoch);
  // Finished outside the lock, since it may wait up to kCloseGrace for the service.
  if (ended_connection) ended_connection->finish(kCloseGrace);

  auto context = VORN_TRY(chosen_context(live, request));
  // "auto" when there is no context or it names no language.
  std::string language = context && context->language ? *context->language : "auto";
  auto* listening = live.listening.get();
  std::optional<std::string> cv_text;
  // The CV text is loaded only in the "meeting" and "interview" modes, and only when listening
  // hooks are registered; without hooks the instructions stay empty.
  if (context && (context->mode == "meeting" || context->mode == "interview") && listening)
    cv_text = listening->load_resume_context();
  std::string instructions = listening ? listening->build_instructions(context, cv_text) : "";

  // On failure the claim's destructor clears the starting mark; nothing is stored yet.
  auto minted = VORN_TRY(fetch_realtime_ephemeral_token(request.token, instructions));

  auto connection = std::make_shared<LiveConnection>(endpoint);
  {
    auto held = VORN_TRY(claim.lock());
    // Stored before connecting, so a stop that arrives during connect() finds it and can cancel
    // it.
    held->connection = connection;
  }
  // On a failed connect the claim's destructor takes the stored connection back out of the record.
  if (auto connected = connection->connect(minted.client_secret); !connected) {
    VORN_TRY_VOID(claim.lock());  // a stop that cut the attempt short reports itself
    return connected;
  }

  auto queue = make_outgoing_queue();
  // Ahead of anything else on the queue: audio can arrive as soon as the session is live.
  (void)queue.sender.put(OutgoingMessage::text_message(session_update_message(language, instructions)));
  {
    auto held = VORN_TRY(claim.lock());
    // From here the record is live, with a fresh token counter and this mint's reservation id; a
    // stop reads these to report usage.
    held->is_active = true;
    held->shown = ShownSession{.started_at = now_epoch_ms()};
    held->ws_sender = std::move(queue.sender);
    held->auth_token = request.token;
    held->reservation_id = minted.reservation_id;
    held->session_total_tokens = 0;
    held->reply_token_budget = reply_budget_for(context);
  }

  // Without an audio hook the session runs on audio that the page sends itself.
  if (live.audio) {
    auto source = live.audio->start(claim.ticket(), request.audio_source);
    if (!source) {
      // The record's live state is withdrawn before returning; the claim's destructor then clears
      // starting and drops the connection. The error text is the page's code.
      if (auto held = claim.lock()) {
        (*held)->is_active = false;
        (*held)->ws_sender.reset();
      }
      return std::unexpected(source.error());
    }
    auto held = VORN_TRY(claim.lock());
    held->audio_source = std::move(*source);
  }

  auto reader =
      std::make_shared<ReaderContext>(ReaderContext{app, live.listening, claim.ticket(), language, instructions});
  // Both callbacks share one ReaderContext that carries this start's ticket.
  connection->run(std::move(queue.receiver), {[reader](std::string_view text) { handle_server_event(*reader, text); },
                                              [reader] { handle_end_of_connection(*reader); }});
  {
    auto held = VORN_TRY(claim.lock());
    // Starting is cleared only once the connection runs, so a stop before this point still counts
    // as cutting the start.
    held->starting = false;
  }
  // Keeps the destructor from undoing a start that completed.
  claim.done();
  app.events.emit_to_all(native_event::realtime_connected, std::nullopt);
  return {};
}

// Also succeeds when nothing is running; only a failed lock makes it fail.
Status stop_live_session(LiveSession& live) {
  auto session = live.record;
  std::optional<AudioSourceHandle> audio;
  std::shared_ptr<LiveConnection> connection;
  std::optional<LiveUsage> usage;
  {
    auto held = VORN_TRY(session->lock());
    auto& s = *held;
    // The close is queued while the lock is held, ahead of anything queued later.
    if (s.ws_sender) (void)s.ws_sender->put(OutgoingMessage::close_message());
    audio = std::move(s.audio_source);
    if (audio) audio->signal();
    // Usage is reported only when both a token and a reservation id were recorded.
    if (s.auth_token && s.reservation_id) usage = LiveUsage{*s.auth_token, *s.reservation_id, s.session_total_tokens};
    connection = std::move(s.connection);
    // A start under way loses: its epoch is retired and its connection attempt cut.
    bool cut_start = s.starting;
    if (cut_start && connection) connection->cancel();
    // Example: a start holding epoch 5 leaves epoch 6 behind; with no start under way, the epoch
    // stays as it is.
    auto epoch = s.epoch + (cut_start ? 1 : 0);
    // Everything else returns to defaults, including is_active, so audio readers that hold the old
    // ticket stop.
    s = RealtimeSession{};
    s.epoch = epoch;
  }
  if (audio) audio->reap();
  if (connection) connection->finish(kCloseGrace);
  if (usage && live.usage) {
    // A failed report is only logged; the stop still succeeds.
    if (auto reported = live.usage->report(*usage); !reported)
      log::target("app_lib::realtime")->warn("[realtime] Échec du reporting d'usage réel: {}", reported.error());
  }
  return {};
}

}  // namespace vorn
