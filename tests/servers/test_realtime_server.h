#pragma once
// A TLS WebSocket server on 127.0.0.1 (port 0) standing in for the realtime provider: records the
// handshake and every frame it receives, and plays the service's side as the test scripts it
// (events, close, reset, silence). Scripted actions apply to the newest connection.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn::test {

struct RecordedFrame {
  enum class Kind { text, binary, close };
  Kind kind = Kind::text;
  std::string payload;                 // the text, or for a close the reason text
  std::optional<unsigned> close_code;  // nullopt: a close frame without a code
  int connection = 0;                  // 1 for the first connection, 2 for the second, ...
};

struct RecordedHandshake {
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::optional<std::string> header(const std::string& name) const;
};

class TestRealtimeServer {
 public:
  struct Options {
    std::string cert_file;
    std::string key_file;
    int reject_status = 0;  // non-zero: answer every handshake with this HTTP status instead
  };
  explicit TestRealtimeServer(Options options);
  ~TestRealtimeServer();
  TestRealtimeServer(const TestRealtimeServer&) = delete;
  TestRealtimeServer& operator=(const TestRealtimeServer&) = delete;

  std::string url() const;  // "wss://localhost:<port>"

  void send(std::string text);  // one text frame
  void send_all(const std::vector<std::string>& texts);
  void close();      // a close frame from the service (code 1000)
  void reset();      // the TCP connection reset, without any close frame
  void go_silent();  // stops reading: no pong, no close answer, socket kept
  // Called on the server's thread for every frame received, after it is recorded.
  void on_frame(std::function<void(const RecordedFrame&)> callback);

  std::vector<RecordedFrame> frames() const;
  std::vector<std::string> texts() const;  // payloads of the text frames, in order
  std::vector<RecordedHandshake> handshakes() const;
  bool wait_for_frames(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  bool wait_for_handshakes(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
  // Waits until the newest connection's socket is closed by the client or fails.
  bool wait_for_disconnect(std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::test
