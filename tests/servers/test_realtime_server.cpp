/*
 * Runs a TLS WebSocket server on one io_context thread using coroutines. accept_loop numbers each
 * connection and spawns serve, which performs the TLS handshake and reads and records the HTTP
 * upgrade request. serve then either answers with reject_status and closes, or accepts the
 * WebSocket and records each frame until a read fails. Scripted calls from the test thread are
 * posted to the io thread and act on the newest connection. Records and counters live under a
 * mutex whose condition variable the wait_for methods block on.
 */
#include "servers/test_realtime_server.h"

#include <strings.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vorn::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using WsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

std::optional<std::string> RecordedHandshake::header(const std::string& name) const {
  for (const auto& [key, value] : headers)
    if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
  return std::nullopt;
}

namespace {

// One accepted connection; touched only on the server's thread.
struct Connection {
  int id = 0;
  WsStream ws;
  std::deque<std::string> outbox;
  bool open = false;  // the WebSocket handshake is done: scripted frames wait until then
  // True while a write_out coroutine drains the outbox, so only one write is outstanding at a
  // time.
  bool writing = false;
  // Set by go_silent so serve returns without recording frames or the end of the connection.
  bool silent = false;
  Connection(tcp::socket socket, asio::ssl::context& tls, int id) : id(id), ws(std::move(socket), tls) {}
};

}  // namespace

struct TestRealtimeServer::Impl {
  Options options;
  asio::io_context io{1};
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  std::thread thread;

  // Shared with the test thread.
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::vector<RecordedFrame> frames;
  std::vector<RecordedHandshake> handshakes;
  // Raised when serve finishes by any path except the silent one.
  int connections_ended = 0;
  int connections_seen = 0;
  std::function<void(const RecordedFrame&)> frame_callback;

  // Server thread only.
  std::vector<std::shared_ptr<Connection>> connections;

  // The last accepted connection, even if it has already ended.
  std::shared_ptr<Connection> newest() { return connections.empty() ? nullptr : connections.back(); }

  void record(RecordedFrame frame) {
    std::function<void(const RecordedFrame&)> callback;
    {
      std::lock_guard lock(mutex);
      frames.push_back(frame);
      // The callback is copied under the lock and called outside it, so it may call frames() or
      // on_frame without deadlocking.
      callback = frame_callback;
    }
    changed.notify_all();
    if (callback) callback(frame);
  }

  void ended() {
    {
      std::lock_guard lock(mutex);
      ++connections_ended;
    }
    changed.notify_all();
  }

  // Stops at the first write error and leaves the rest in the outbox; clearing writing lets a
  // later send start a new drain.
  asio::awaitable<void> write_out(std::shared_ptr<Connection> c) {
    c->writing = true;
    while (!c->outbox.empty()) {
      std::string text = std::move(c->outbox.front());
      c->outbox.pop_front();
      beast::error_code ec;
      c->ws.text(true);
      co_await c->ws.async_write(asio::buffer(text), asio::redirect_error(asio::use_awaitable, ec));
      if (ec) break;
    }
    c->writing = false;
  }

  asio::awaitable<void> serve(std::shared_ptr<Connection> c) {
    beast::error_code ec;
    auto on_error = asio::redirect_error(asio::use_awaitable, ec);
    co_await c->ws.next_layer().async_handshake(asio::ssl::stream_base::server, on_error);
    if (ec) co_return ended();
    beast::flat_buffer buffer;
    http::request<http::string_body> request;
    co_await http::async_read(c->ws.next_layer(), buffer, request, on_error);
    if (ec) co_return ended();
    RecordedHandshake handshake{std::string(request.target()), {}};
    for (const auto& field : request) handshake.headers.emplace_back(field.name_string(), field.value());
    {
      std::lock_guard lock(mutex);
      handshakes.push_back(std::move(handshake));
    }
    changed.notify_all();
    if (options.reject_status) {
      // The number is cast straight to an HTTP status; 11 selects HTTP/1.1.
      http::response<http::string_body> response{static_cast<http::status>(options.reject_status), 11};
      response.body() = "rejected by the test server";
      response.keep_alive(false);
      response.prepare_payload();
      co_await http::async_write(c->ws.next_layer(), response, on_error);
      beast::error_code ignored;
      auto& socket = beast::get_lowest_layer(c->ws).socket();
      socket.shutdown(tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
      co_return ended();
    }
    co_await c->ws.async_accept(request, on_error);
    if (ec) co_return ended();
    c->open = true;
    // Frames sent before the handshake finished were held in the outbox and are flushed here.
    if (!c->outbox.empty() && !c->writing) asio::co_spawn(io, write_out(c), asio::detached);
    for (;;) {
      beast::flat_buffer frame;
      co_await c->ws.async_read(frame, on_error);
      // Returns without ended(), so wait_for_disconnect keeps waiting for this connection.
      if (c->silent) co_return;  // the socket stays open and unanswered
      // closed means the client sent a close frame: it is recorded, then the error path below ends
      // the connection.
      if (ec == websocket::error::closed) {
        auto reason = c->ws.reason();
        std::optional<unsigned> code;
        // A close without a code is recorded as nullopt.
        if (reason.code != websocket::close_code::none) code = reason.code;
        record({RecordedFrame::Kind::close, std::string(reason.reason.data(), reason.reason.size()), code, c->id});
      }
      if (ec) co_return ended();
      record({c->ws.got_text() ? RecordedFrame::Kind::text : RecordedFrame::Kind::binary,
              beast::buffers_to_string(frame.cdata()), std::nullopt, c->id});
    }
  }

  asio::awaitable<void> accept_loop() {
    for (;;) {
      beast::error_code ec;
      tcp::socket socket(io);
      // Fails once the io_context stops or the acceptor errors, and the loop then ends.
      co_await acceptor.async_accept(socket, asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return;
      int id;
      {
        std::lock_guard lock(mutex);
        id = ++connections_seen;
      }
      auto c = std::make_shared<Connection>(std::move(socket), tls, id);
      connections.push_back(c);
      asio::co_spawn(io, serve(c), asio::detached);
    }
  }

  template <class Fn>
  void on_newest(Fn fn) {
    // Runs later on the io thread; if no connection exists yet, fn is dropped without effect.
    asio::post(io, [this, fn = std::move(fn)]() mutable {
      if (auto c = newest()) fn(c);
    });
  }

  template <class Pred>
  bool wait(std::chrono::milliseconds timeout, Pred pred) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, pred);
  }
};

TestRealtimeServer::TestRealtimeServer(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
  impl_->tls.use_certificate_chain_file(impl_->options.cert_file);
  impl_->tls.use_private_key_file(impl_->options.key_file, asio::ssl::context::pem);
  tcp::endpoint local(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(local.protocol());
  // Set before bind, so a port still in TIME_WAIT can be bound again.
  impl_->acceptor.set_option(tcp::acceptor::reuse_address(true));
  impl_->acceptor.bind(local);
  impl_->acceptor.listen();
  asio::co_spawn(impl_->io, impl_->accept_loop(), asio::detached);
  // accept_loop was spawned before run, so it starts as soon as the thread does.
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

TestRealtimeServer::~TestRealtimeServer() {
  // Stops the loop with coroutines still suspended; they are never resumed.
  impl_->io.stop();
  impl_->thread.join();
}

std::string TestRealtimeServer::url() const {
  // Uses the host name localhost, not the bound address.
  return "wss://localhost:" + std::to_string(impl_->acceptor.local_endpoint().port());
}

void TestRealtimeServer::send(std::string text) {
  send_all({std::move(text)});
}

void TestRealtimeServer::send_all(const std::vector<std::string>& texts) {
  // The texts are copied into the lambda, since the caller's vector may be gone when it runs.
  impl_->on_newest([impl = impl_.get(), texts](const std::shared_ptr<Connection>& c) {
    for (const auto& t : texts) c->outbox.push_back(t);
    if (c->open && !c->writing) asio::co_spawn(impl->io, impl->write_out(c), asio::detached);
  });
}

void TestRealtimeServer::close() {
  impl_->on_newest([impl = impl_.get()](const std::shared_ptr<Connection>& c) {
    // The completion handler captures c to keep the connection alive until the close finishes.
    c->ws.async_close(websocket::close_code::normal, [c](beast::error_code) {});
  });
}

void TestRealtimeServer::reset() {
  impl_->on_newest([](const std::shared_ptr<Connection>& c) {
    beast::error_code ignored;
    auto& socket = beast::get_lowest_layer(c->ws).socket();
    // A zero linger timeout makes close send a TCP reset instead of a normal shutdown.
    socket.set_option(asio::socket_base::linger(true, 0), ignored);
    socket.close(ignored);
  });
}

void TestRealtimeServer::go_silent() {
  impl_->on_newest([](const std::shared_ptr<Connection>& c) {
    c->silent = true;
    beast::error_code ignored;
    // Cancelling the pending read resumes serve with an error, and the silent check makes it
    // return before recording anything.
    beast::get_lowest_layer(c->ws).socket().cancel(ignored);
  });
}

void TestRealtimeServer::on_frame(std::function<void(const RecordedFrame&)> callback) {
  std::lock_guard lock(impl_->mutex);
  impl_->frame_callback = std::move(callback);
}

std::vector<RecordedFrame> TestRealtimeServer::frames() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->frames;
}

std::vector<std::string> TestRealtimeServer::texts() const {
  // Filters a locked copy of the frames.
  std::vector<std::string> out;
  for (const auto& f : frames())
    if (f.kind == RecordedFrame::Kind::text) out.push_back(f.payload);
  return out;
}

std::vector<RecordedHandshake> TestRealtimeServer::handshakes() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->handshakes;
}

bool TestRealtimeServer::wait_for_frames(std::size_t count, std::chrono::milliseconds timeout) const {
  return impl_->wait(timeout, [&] { return impl_->frames.size() >= count; });
}

bool TestRealtimeServer::wait_for_handshakes(std::size_t count, std::chrono::milliseconds timeout) const {
  return impl_->wait(timeout, [&] { return impl_->handshakes.size() >= count; });
}

bool TestRealtimeServer::wait_for_disconnect(std::chrono::milliseconds timeout) const {
  return impl_->wait(
      timeout, [&] { return impl_->connections_seen > 0 && impl_->connections_ended >= impl_->connections_seen; });
}

}  // namespace vorn::test
