// Feeds arbitrary text to the realtime event reader as the service's messages, against a live record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/app.h"
#include "core/log.h"
#include "realtime/event_reader.h"
#include "realtime/realtime_session.h"

namespace {

// Events and main-thread posts are discarded so the reader can run without a window system.
struct NoEvents final : vorn::EventSink {
  void emit_to_all(std::string_view, std::optional<vorn::Json>) override {}
  void emit_to(std::string_view, std::string_view, std::optional<vorn::Json>) override {}
};

struct NoMain final : vorn::MainThread {
  vorn::Status post(std::function<void()>) override { return {}; }
  bool is_main_thread() const override { return false; }
  void quit() override {}
};

}  // namespace

// The statics are built once for the whole fuzzing run and reused across inputs, with realtime
// logging switched off before the session is made.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static NoEvents events;
  static vorn::Runtime runtime{1, 1};
  static NoMain main_thread;
  static vorn::App app{events, runtime, main_thread};
  static auto session = [] {
    vorn::log::target("app_lib::realtime")->set_level(spdlog::level::off);
    return std::make_shared<vorn::SharedRealtimeSession>();
  }();
  static auto queue = vorn::make_outgoing_queue();
  {
    // Reset before each input so every run starts from an active session at epoch 1 with a sender,
    // token and reservation set. Other session fields carry over from earlier inputs.
    auto s = session->lock();
    (*s)->epoch = 1;
    (*s)->is_active = true;
    (*s)->ws_sender = queue.sender;
    (*s)->auth_token = "t";
    (*s)->reservation_id = "r";
    (*s)->answer_requested_at = std::chrono::steady_clock::now();
  }
  vorn::ReaderContext reader{app, nullptr, {session, 1}, "auto", std::nullopt};
  // Several messages per input, split at newlines, so that answer state carries from one to the next.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (!text.empty()) {
    auto end = text.find('\n');
    // Input with no newline is a single message. Two newlines in a row pass an empty message,
    // while a trailing newline adds none.
    vorn::handle_server_event(reader, text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  vorn::OutgoingMessage drained;
  // Drains the queued outgoing messages so the static queue does not grow from one input to the
  // next.
  while (queue.receiver.poll(drained, [] {}) == vorn::OutgoingReceiver::Poll::item) {
  }
  return 0;
}
