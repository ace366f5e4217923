/*
 * Records from a PulseAudio server through a threaded main loop. Each query and each stream opens
 * its own PulseConnection, takes the loop lock, starts an operation and waits on the loop until a
 * callback signals it. A stream connects corked and waits for READY, and play() uncorks it. From
 * then on the loop's thread calls on_read, which hands float samples to on_data, and on_state,
 * which reports later failures through on_error. Callbacks get the loop or the stream object as
 * their user pointer, so these must live as long as the callbacks stay registered.
 */
#include "platform/linux/pulse_audio_input.h"

#include <fmt/format.h>
#include <pulse/pulseaudio.h>

#include <atomic>

#include "platform/linux/pulse_owner.h"

namespace vorn {

const char* sample_format_name(SampleFormat format) {
  return format == SampleFormat::f32 ? "F32" : "I16";
}

namespace {

// Turned into the fragment size in bytes for the stream's own spec; e.g. 48 kHz stereo float: 960
// frames of 8 bytes, 7680 bytes.
constexpr pa_usec_t kFragmentUsec = 20'000;

// A threaded main loop with one connected context. Every pa_* call outside the loop's own thread is
// made with the loop locked.
class PulseConnection {
 public:
  PulseConnection() : loop_(pa_threaded_mainloop_new()) {}
  // The loop's thread stops before the context goes, and the context before the loop.
  ~PulseConnection() {
    // Stopping ends the loop's thread, so no callback runs while the members go; they then go in
    // reverse order, the context before the loop.
    if (loop_) pa_threaded_mainloop_stop(loop_.get());
  }
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  Status connect() {
    if (!loop_) return fail("pa_threaded_mainloop_new failed");
    context_.reset(pa_context_new(pa_threaded_mainloop_get_api(loop()), "vorn"));
    if (!context_) return fail("pa_context_new failed");
    // The state callback only signals the loop, waking the wait below on each state change.
    pa_context_set_state_callback(context(), &PulseConnection::on_state, loop());
    // A missing server fails the connection instead of having one spawned.
    if (pa_context_connect(context(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return fail(last_error());
    if (pa_threaded_mainloop_start(loop()) < 0) return fail("pa_threaded_mainloop_start failed");
    // The loop thread runs callbacks under this lock and the wait releases it atomically, so no
    // state change is missed between reading the state and waiting.
    Locked held(*this);
    for (;;) {
      auto state = pa_context_get_state(context());
      if (state == PA_CONTEXT_READY) return {};
      if (!PA_CONTEXT_IS_GOOD(state)) return fail(last_error());
      pa_threaded_mainloop_wait(loop());
    }
  }

  // Holds the loop lock for its scope; every pa_threaded_mainloop_wait needs it held.
  struct Locked {
    explicit Locked(PulseConnection& c) : loop(c.loop()) { pa_threaded_mainloop_lock(loop); }
    ~Locked() { pa_threaded_mainloop_unlock(loop); }
    pa_threaded_mainloop* loop;
  };

  // Runs an operation and waits (locked) until its callback has signalled the loop.
  void wait_for(pa_operation* started) {
    // The operation reference is released on every exit; a null operation returns at once, leaving
    // the caller's reply empty.
    PulseOperationPtr op(started);
    if (!op) return;
    while (pa_operation_get_state(op.get()) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop());
  }

  pa_threaded_mainloop* loop() { return loop_.get(); }
  pa_context* context() { return context_.get(); }
  // Meaningful only right after a failed call on this context or its streams.
  std::string last_error() { return pa_strerror(pa_context_errno(context())); }

 private:
  static void on_state(pa_context*, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }
  Owned<pa_threaded_mainloop, pa_threaded_mainloop_free> loop_;
  PulseContextPtr context_;
};

// Filled by one info callback; fields stay empty when the server sends no entry, which callers
// turn into nullopt or an error.
struct Reply {
  pa_threaded_mainloop* loop;
  std::optional<std::string> name;
  std::optional<pa_sample_spec> sample_spec;
};

class PulseInputStream final : public InputStream {
 public:
  PulseInputStream(InputDataFn on_data, InputErrorFn on_error)
      : on_data_(std::move(on_data)), on_error_(std::move(on_error)) {}
  // Callbacks are cleared under the lock before the disconnect, so the loop thread never calls
  // into an object being destroyed; the loop itself stops afterwards, when connection_ goes.
  ~PulseInputStream() override {
    if (stream_) {
      PulseConnection::Locked held(connection_);
      pa_stream_set_read_callback(stream(), nullptr, nullptr);
      pa_stream_set_state_callback(stream(), nullptr, nullptr);
      pa_stream_disconnect(stream());
      stream_.reset();
    }
  }

  Status open(const InputDevice& device, const InputConfig& config) {
    VORN_TRY_VOID(connection_.connect());
    PulseConnection::Locked held(connection_);
    // Always 32-bit float, whatever the config's format; the validity check rejects a zero rate or
    // channel count.
    pa_sample_spec sample_spec{PA_SAMPLE_FLOAT32LE, config.sample_rate, static_cast<std::uint8_t>(config.channels)};
    if (!pa_sample_spec_valid(&sample_spec)) return fail("invalid sample format");
    stream_.reset(pa_stream_new(connection_.context(), "microphone", &sample_spec, nullptr));
    if (!stream_) return fail(connection_.last_error());
    // Registered before connecting, so no state change of the stream is lost.
    pa_stream_set_state_callback(stream(), &PulseInputStream::on_state, this);
    pa_stream_set_read_callback(stream(), &PulseInputStream::on_read, this);
    pa_buffer_attr attr{};
    // The maximum is left to the server; only the fragment size is chosen.
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kFragmentUsec, &sample_spec));
    // ADJUST_LATENCY makes the server buffer about one fragment; START_CORKED keeps data from
    // flowing until play().
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa_stream_connect_record(stream(), device.name.c_str(), &attr, flags) < 0)
      return fail(connection_.last_error());
    // on_state signals every change, so this loop ends at READY or at the first bad state.
    for (;;) {
      auto state = pa_stream_get_state(stream());
      if (state == PA_STREAM_READY) return {};
      if (!PA_STREAM_IS_GOOD(state)) return fail(connection_.last_error());
      pa_threaded_mainloop_wait(connection_.loop());
    }
  }

  Status play() override {
    PulseConnection::Locked held(connection_);
    if (pa_stream_get_state(stream()) != PA_STREAM_READY) return fail(connection_.last_error());
    // Blocks under the lock until the loop thread has run on_done for the uncork.
    connection_.wait_for(pa_stream_cork(stream(), 0, &PulseInputStream::on_done, connection_.loop()));
    return {};
  }

 private:
  pa_stream* stream() { return stream_.get(); }
  static void on_done(pa_stream*, int, void* loop) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
  }
  static void on_state(pa_stream* stream, void* self) noexcept {
    auto* s = static_cast<PulseInputStream*>(self);
    try {
      // Failures before READY surface through open()'s own wait, so on_error is called only for a
      // stream that was running; exceptions must not cross the C callback.
      if (pa_stream_get_state(stream) == PA_STREAM_FAILED && s->ready_seen_) s->on_error_(s->connection_.last_error());
      if (pa_stream_get_state(stream) == PA_STREAM_READY) s->ready_seen_ = true;
    } catch (...) {
    }
    // Signalled in every state so open()'s wait wakes up.
    pa_threaded_mainloop_signal(s->connection_.loop(), 0);
  }
  static void on_read(pa_stream* stream, std::size_t, void* self) noexcept {
    auto* s = static_cast<PulseInputStream*>(self);
    const void* data = nullptr;
    std::size_t bytes = 0;
    // Drains every fragment readable now; a fragment with bytes but null data is a hole, dropped
    // without a callback. Samples are counted in floats, e.g. 7680 bytes as 1920.
    while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
      try {
        if (data) s->on_data_({static_cast<const float*>(data), bytes / sizeof(float)});
      } catch (...) {
      }
      pa_stream_drop(stream);  // also for a hole (no data)
    }
  }

  PulseConnection connection_;
  Owned<pa_stream, pa_stream_unref> stream_;
  InputDataFn on_data_;
  InputErrorFn on_error_;
  // Set once READY was seen; written only on the loop's thread.
  std::atomic<bool> ready_seen_ = false;
};

}  // namespace

std::optional<InputDevice> PulseAudioInput::default_input() {
  PulseConnection connection;
  // A server that cannot be reached means no input rather than an error.
  if (!connection.connect()) return std::nullopt;
  PulseConnection::Locked held(connection);
  Reply reply{connection.loop(), {}, {}};
  connection.wait_for(pa_context_get_server_info(
      connection.context(),
      [](pa_context*, const pa_server_info* info, void* r) {
        auto* reply = static_cast<Reply*>(r);
        // An absent or empty default source name counts as none.
        if (info && info->default_source_name && *info->default_source_name) reply->name = info->default_source_name;
        pa_threaded_mainloop_signal(reply->loop, 0);
      },
      &reply));
  if (!reply.name) return std::nullopt;
  return InputDevice{*reply.name};
}

Result<InputConfig> PulseAudioInput::input_config(const InputDevice& device) {
  PulseConnection connection;
  VORN_TRY_VOID(connection.connect());
  PulseConnection::Locked held(connection);
  Reply reply{connection.loop(), {}, {}};
  connection.wait_for(pa_context_get_source_info_by_name(
      connection.context(), device.name.c_str(),
      [](pa_context*, const pa_source_info* info, int, void* r) {
        auto* reply = static_cast<Reply*>(r);
        // The callback runs again with null info at the end of the list; only a real entry sets
        // sample_spec, so an unknown source stays empty.
        if (info) reply->sample_spec = info->sample_spec;
        pa_threaded_mainloop_signal(reply->loop, 0);
      },
      &reply));
  if (!reply.sample_spec) return fail(fmt::format("source {} not found", device.name));
  // The source's own rate and channels, but float, the format open() requests.
  return InputConfig{reply.sample_spec->rate, reply.sample_spec->channels, SampleFormat::f32};
}

Result<std::unique_ptr<InputStream>> PulseAudioInput::build_stream(const InputDevice& device, const InputConfig& config,
                                                                   InputDataFn on_data, InputErrorFn on_error) {
  auto stream = std::make_unique<PulseInputStream>(std::move(on_data), std::move(on_error));
  VORN_TRY_VOID(stream->open(device, config));
  return std::unique_ptr<InputStream>(std::move(stream));
}

}  // namespace vorn
