#pragma once
// One TLS WebSocket to the realtime provider and the thread that runs its writer and reader.
// Beast and Asio stay inside live_connection.cpp.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "realtime/outgoing_queue.h"
#include "realtime/realtime_endpoint.h"

namespace vorn {

struct ConnectionHandlers {
  std::function<void(std::string_view text)> on_text;  // every text message, on the connection's thread
  std::function<void()> on_end;                        // once, when the service closes or reading fails
};

class LiveConnection : public std::enable_shared_from_this<LiveConnection> {
 public:
  explicit LiveConnection(RealtimeEndpoint endpoint);
  ~LiveConnection();  // cancels and joins
  LiveConnection(const LiveConnection&) = delete;
  LiveConnection& operator=(const LiveConnection&) = delete;

  // Resolves, connects, and performs the TLS and WebSocket handshakes with the secret as bearer, on the
  // calling thread. Fails with the WebSocket client's own text ("failed to parse header value" for a
  // secret that cannot be a header value).
  [[nodiscard]] Status connect(const std::string& client_secret);

  // Starts the connection's thread: the writer drains `receiver` in order, flushing each message; the
  // reader hands every text message to the handlers. Called once, after connect succeeded; does nothing
  // once finish() has run.
  void run(OutgoingReceiver receiver, ConnectionHandlers handlers);

  // From any thread: aborts the connect in progress or the running tasks (the socket is closed).
  void cancel();

  // Waits up to `grace` for the tasks to end by themselves (the close handshake), then cancels; returns
  // once the thread is joined.
  void finish(std::chrono::milliseconds grace);

 private:
  void wake_writer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A client secret may become a header value unless it holds a control character other than tab, or DEL.
bool is_valid_header_value(std::string_view value);

}  // namespace vorn
