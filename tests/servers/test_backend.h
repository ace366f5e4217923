#pragma once
// An HTTP/1.1 server on 127.0.0.1 (port 0) standing in for the backend: records every request as it
// arrived and answers each one with a scripted reply. One connection per request (the client never
// reuses one).
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vorn::test {

struct RecordedRequest {
  std::string method;
  std::string target;                                        // as on the request line: "/api/..."
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order, as written
  std::string body;                                          // the body bytes
  std::string head;                                          // the raw head, request line to blank line

  // The first header of that name (case-insensitive).
  std::optional<std::string> header(std::string_view name) const;
};

struct Reply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // besides the framing ones
  std::string body;
  // Non-empty: the body goes out with chunked transfer encoding, one chunk per piece, flushed one by
  // one with `pause` between them (body is then ignored).
  std::vector<std::string> chunks;
  std::chrono::milliseconds head_delay{0};  // wait this long before writing anything
  std::chrono::milliseconds pause{0};
  // Close the connection after this many body bytes, with the full Content-Length announced.
  std::optional<std::size_t> drop_after;

  static Reply json(std::string body, int status = 200);
  static Reply sse(std::vector<std::string> chunks);
};

// A certificate and its key (PEM files) for a backend that speaks HTTPS.
struct ServerIdentity {
  std::string cert_file;
  std::string key_file;
};

class TestBackend {
 public:
  TestBackend();
  explicit TestBackend(ServerIdentity tls);
  ~TestBackend();
  TestBackend(const TestBackend&) = delete;
  TestBackend& operator=(const TestBackend&) = delete;

  // "http://127.0.0.1:<port>", or "https://..." for a backend made with an identity.
  std::string url() const;

  // Queues replies used in order; once the queue is empty every request gets the fallback (200, "{}").
  void enqueue(Reply reply);
  void set_fallback(Reply reply);
  // Chooses each reply from the request instead; takes precedence over the queue.
  void set_handler(std::function<Reply(const RecordedRequest&)> handler);

  std::vector<RecordedRequest> requests() const;
  // Waits until at least `count` requests were fully received; false on timeout.
  bool wait_for_requests(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

  // An address on which no server listens: connecting to it is refused.
  static std::string refused_url();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::test
