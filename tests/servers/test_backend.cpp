#include "servers/test_backend.h"

#include <fmt/format.h>
#include <sys/socket.h>

#include <algorithm>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <thread>
#include <type_traits>

namespace vorn::test {
namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

bool iequals(std::string_view a, std::string_view b) {
  // Casts through unsigned char so tolower gets a valid argument for bytes above 127; strings of
  // different lengths never compare equal.
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Supplies the reason phrase for the status line; any status not listed gets the word "Status",
// e.g. 418 goes out as "HTTP/1.1 418 Status".
std::string_view reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

// Strips only spaces and tabs, from both ends, and returns a view into the same storage.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Parses one request from the stream; returns nullopt when the head or the announced body cannot
// be read in full.
template <class Stream>
std::optional<RecordedRequest> read_request(Stream& socket) {
  asio::streambuf buffer;
  boost::system::error_code ec;
  // read_until may read past the blank line, so the buffer can already hold body bytes; head_size
  // counts the head including its closing CRLF CRLF.
  std::size_t head_size = asio::read_until(socket, buffer, "\r\n\r\n", ec);
  if (ec) return std::nullopt;
  std::string data(asio::buffers_begin(buffer.data()), asio::buffers_end(buffer.data()));
  RecordedRequest request;
  request.head = data.substr(0, head_size);
  std::string_view rest(request.head);
  auto line_end = rest.find("\r\n");
  std::string_view line = rest.substr(0, line_end);
  auto space = line.find(' ');
  request.method = std::string(line.substr(0, space));
  auto target_end = line.rfind(' ');
  // The target is everything between the first and the last space, so "GET /a b HTTP/1.1" gives
  // "/a b".
  request.target = std::string(line.substr(space + 1, target_end - space - 1));
  rest.remove_prefix(line_end + 2);
  std::size_t length = 0;
  // Stops when only the head's final CRLF is left: for "Host: x\r\n\r\n" one field is read, then
  // the remaining "\r\n" of size 2 ends the loop.
  while (rest.size() > 2) {
    auto end = rest.find("\r\n");
    std::string_view field = rest.substr(0, end);
    auto colon = field.find(':');
    std::string name(field.substr(0, colon));
    std::string value(trim(field.substr(colon + 1)));
    // A later Content-Length overrides an earlier one; a non-numeric value makes stoul throw,
    // which serve catches, so the request is never recorded.
    if (iequals(name, "Content-Length")) length = std::stoul(value);
    request.headers.emplace_back(std::move(name), std::move(value));
    rest.remove_prefix(end + 2);
  }
  // Starts the body with whatever read_until fetched beyond the head, then reads exactly the
  // missing byte count.
  request.body = data.substr(head_size);
  if (request.body.size() < length) {
    std::string more(length - request.body.size(), '\0');
    asio::read(socket, asio::buffer(more), ec);
    if (ec) return std::nullopt;
    request.body += more;
  }
  // Cuts off any bytes fetched beyond Content-Length; without that header the body is always
  // empty.
  request.body.resize(length);
  return request;
}

}  // namespace

// Returns the value of the first matching header in arrival order.
std::optional<std::string> RecordedRequest::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (iequals(n, name)) return v;
  return std::nullopt;
}

Reply Reply::json(std::string body, int status) {
  Reply r;
  r.status = status;
  r.headers = {{"Content-Type", "application/json"}};
  r.body = std::move(body);
  return r;
}

// Status stays at the default 200; the pieces become the chunks that serve_stream writes one by
// one.
Reply Reply::sse(std::vector<std::string> chunks) {
  Reply r;
  r.headers = {{"Content-Type", "text/event-stream"}};
  r.chunks = std::move(chunks);
  return r;
}

struct TestBackend::Impl {
  asio::io_context io;
  std::optional<asio::ssl::context> tls;
  // Port 0 lets the system choose a free port; url() reads it back from the acceptor.
  tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
  std::thread accepting;
  // Both lists grow only under the mutex in accept_loop; the destructor shuts the sockets and
  // joins the threads.
  std::list<std::thread> connections;
  std::list<std::shared_ptr<tcp::socket>> sockets;

  // Guards every member below it as well as the two lists above; the condition variable signals
  // new requests and stopping.
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool stopping = false;
  std::vector<RecordedRequest> requests;
  std::deque<Reply> queue;
  Reply fallback = Reply::json("{}");
  std::function<Reply(const RecordedRequest&)> handler;

  // Checks stopping after each accept, so the destructor's wake-up connection ends the loop
  // instead of being served. The lock is held while the thread is started, so the destructor
  // cannot miss a socket.
  void accept_loop() {
    for (;;) {
      auto socket = std::make_shared<tcp::socket>(io);
      boost::system::error_code ec;
      acceptor.accept(*socket, ec);
      std::lock_guard lock(mutex);
      if (stopping) return;
      if (ec) continue;
      sockets.push_back(socket);
      connections.emplace_back([this, socket] { serve(*socket); });
    }
  }

  // Sleeps, waking early when the server stops; false when it stopped.
  bool sleep(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex);
    // wait_for with a predicate returns the predicate's value, so true means stopping was seen and
    // the negation reports that the server stopped.
    return !changed.wait_for(lock, duration, [&] { return stopping; });
  }

  // Records the request and notifies before choosing, so wait_for_requests sees it even when the
  // reply is delayed.
  Reply choose(const RecordedRequest& request) {
    std::unique_lock lock(mutex);
    requests.push_back(request);
    changed.notify_all();
    if (handler) {
      // The handler is copied and run without the lock, so it may call enqueue or set_handler
      // without deadlocking.
      auto chosen = handler;
      lock.unlock();
      return chosen(request);
    }
    // The fallback is copied, so every request after the queue empties gets the same reply.
    if (queue.empty()) return fallback;
    Reply next = std::move(queue.front());
    queue.pop_front();
    return next;
  }

  void serve(tcp::socket& socket) {
    try {
      serve_one(socket);
    } catch (const std::exception&) {
      // A malformed request or a vanished client: the test sees the request missing.
    }
  }

  // When the TLS handshake fails nothing is served, but both the TLS and TCP shutdowns still run,
  // with errors ignored.
  void serve_one(tcp::socket& socket) {
    if (!tls) return serve_stream(socket);
    asio::ssl::stream<tcp::socket&> stream(socket, *tls);
    boost::system::error_code ec;
    stream.handshake(asio::ssl::stream_base::server, ec);
    if (!ec) serve_stream(stream);
    stream.shutdown(ec);
    socket.shutdown(tcp::socket::shutdown_both, ec);
  }

  template <class Stream>
  void serve_stream(Stream& socket) {
    auto request = read_request(socket);
    if (!request) return;
    Reply reply = choose(*request);
    // If the server stops during head_delay the connection ends without a byte of response.
    if (reply.head_delay.count() > 0 && !sleep(reply.head_delay)) return;
    std::string head = fmt::format("HTTP/1.1 {} {}\r\n", reply.status, reason(reply.status));
    for (const auto& [name, value] : reply.headers) head += fmt::format("{}: {}\r\n", name, value);
    bool chunked = !reply.chunks.empty();
    // Chunked framing replaces Content-Length, and the plain body is then never sent.
    head += chunked ? "Transfer-Encoding: chunked\r\n" : fmt::format("Content-Length: {}\r\n", reply.body.size());
    head += "Connection: close\r\n\r\n";
    boost::system::error_code ec;
    if (!chunked) {
      std::string_view body(reply.body);
      // Content-Length still announces the full body: a 10-byte body with drop_after 4 sends
      // "Content-Length: 10" and 4 bytes.
      if (reply.drop_after) body = body.substr(0, *reply.drop_after);
      asio::write(socket, asio::buffer(head + std::string(body)), ec);
    } else {
      asio::write(socket, asio::buffer(head), ec);
      std::size_t sent = 0;
      for (const auto& piece : reply.chunks) {
        // Empty pieces are skipped because a zero-size chunk would end the stream; after a write
        // error the remaining pieces are skipped.
        if (ec || piece.empty()) continue;
        std::string_view part(piece);
        // With chunks "abc" and "defg" and drop_after 5, the first chunk sends 3 bytes, the second
        // is cut to min(4, 5-3) = 2, then sent reaches 5 and the loop breaks.
        if (reply.drop_after) part = part.substr(0, std::min(part.size(), *reply.drop_after - sent));
        if (!part.empty()) asio::write(socket, asio::buffer(fmt::format("{:x}\r\n{}\r\n", part.size(), part)), ec);
        sent += part.size();
        if (reply.drop_after && sent >= *reply.drop_after) break;
        if (reply.pause.count() > 0 && !sleep(reply.pause)) return;
      }
      // The terminating zero chunk goes out only when no drop was requested, so a dropped stream
      // ends mid-body.
      if (!reply.drop_after && !ec) asio::write(socket, asio::buffer(std::string_view("0\r\n\r\n")), ec);
    }
    // The TLS path shuts the TCP socket in serve_one, so only a plain socket is shut here.
    if constexpr (std::is_same_v<Stream, tcp::socket>) socket.shutdown(tcp::socket::shutdown_both, ec);
  }
};

TestBackend::TestBackend() : impl_(std::make_unique<Impl>()) {
  impl_->accepting = std::thread([this] { impl_->accept_loop(); });
}

// Loading the certificate chain or the key throws before the accept thread starts.
TestBackend::TestBackend(ServerIdentity identity) : impl_(std::make_unique<Impl>()) {
  impl_->tls.emplace(asio::ssl::context::tls_server);
  impl_->tls->use_certificate_chain_file(identity.cert_file);
  impl_->tls->use_private_key_file(identity.key_file, asio::ssl::context::pem);
  impl_->accepting = std::thread([this] { impl_->accept_loop(); });
}

TestBackend::~TestBackend() {
  {
    std::lock_guard lock(impl_->mutex);
    impl_->stopping = true;
    impl_->changed.notify_all();
    // Shutting the native handles unblocks any connection thread still reading from or writing to
    // its socket.
    for (auto& socket : impl_->sockets) ::shutdown(socket->native_handle(), SHUT_RDWR);
  }
  // Wake the blocking accept with one last connection.
  boost::system::error_code ec;
  tcp::socket waker(impl_->io);
  // Errors are ignored; accept returns for this connection, and accept_loop sees stopping and
  // exits.
  waker.connect(impl_->acceptor.local_endpoint(), ec);
  impl_->accepting.join();
  // Safe to walk without the lock: the accept thread, the only writer of this list, has already
  // been joined.
  for (auto& t : impl_->connections) t.join();
}

std::string TestBackend::url() const {
  return fmt::format("{}://127.0.0.1:{}", impl_->tls ? "https" : "http", impl_->acceptor.local_endpoint().port());
}

void TestBackend::enqueue(Reply reply) {
  std::lock_guard lock(impl_->mutex);
  impl_->queue.push_back(std::move(reply));
}

void TestBackend::set_fallback(Reply reply) {
  std::lock_guard lock(impl_->mutex);
  impl_->fallback = std::move(reply);
}

void TestBackend::set_handler(std::function<Reply(const RecordedRequest&)> handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handler = std::move(handler);
}

std::vector<RecordedRequest> TestBackend::requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

bool TestBackend::wait_for_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(impl_->mutex);
  // Woken by each recorded request; false means the timeout passed with fewer than count requests
  // recorded.
  return impl_->changed.wait_for(lock, timeout, [&] { return impl_->requests.size() >= count; });
}

// Binds an ephemeral port and closes it at once, so nothing here listens on the returned address.
std::string TestBackend::refused_url() {
  asio::io_context io;
  tcp::acceptor probe(io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
  auto port = probe.local_endpoint().port();
  probe.close();
  return fmt::format("http://127.0.0.1:{}", port);
}

}  // namespace vorn::test
