/*
 * Runs one realtime WebSocket over TLS on a single-threaded Asio io_context held in Impl.
 * connect() performs every handshake on the caller's thread and restarts the context. run() then
 * spawns the writer and reader coroutines and a thread that runs the context until both have
 * ended. cancel() and finish() may come from other threads; they reach the connection only by
 * posting to the context or under the life mutex.
 */
#include "realtime/live_connection.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <pthread.h>

#include <atomic>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

namespace vorn {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using WsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// Any byte below 0x20 other than tab, or 0x7f, rejects the value; bytes from 0x80 up pass, so
// UTF-8 is accepted.
bool is_valid_header_value(std::string_view value) {
  for (unsigned char c : value)
    if ((c < 0x20 && c != '\t') || c == 0x7f) return false;
  return true;
}

struct LiveConnection::Impl {
  RealtimeEndpoint endpoint;
  asio::io_context io{1};
  asio::ssl::context tls{asio::ssl::context::tls_client};
  std::optional<WsStream> ws;
  std::optional<OutgoingReceiver> receiver;
  ConnectionHandlers handlers;
  std::weak_ptr<LiveConnection> owner;
  // The timer is armed for the far future, so it only ends when cancelled; wake_writer and cancel
  // use it to resume the writer.
  asio::steady_timer wake{io, std::chrono::steady_clock::time_point::max()};
  std::atomic<bool> cancelled = false;
  int running_tasks = 0;  // touched on the connection's thread only
  std::thread thread;
  std::promise<void> ended;
  std::shared_future<void> ended_future = ended.get_future().share();
  std::mutex life;  // orders run() against finish()
  bool finished = false;

  explicit Impl(RealtimeEndpoint e) : endpoint(std::move(e)) {}

  void close_socket() {
    if (!ws) return;
    beast::error_code ignored;
    beast::get_lowest_layer(*ws).socket().shutdown(tcp::socket::shutdown_both, ignored);
    beast::get_lowest_layer(*ws).socket().close(ignored);
  }

  asio::awaitable<beast::error_code> open(const std::string& secret, const WebSocketUrl& url) {
    beast::error_code ec;
    auto on_error = asio::redirect_error(asio::use_awaitable, ec);
    // Checked after each step: a cancel() during the step turns even a success into
    // operation_aborted.
    auto aborted = [&] {
      if (cancelled) ec = asio::error::operation_aborted;
      return bool(ec);
    };
    tcp::resolver resolver(io);
    auto endpoints = co_await resolver.async_resolve(url.host, url.port, on_error);
    if (aborted()) co_return ec;
    auto& tcp_stream = beast::get_lowest_layer(*ws);
    // The TCP stream's expiry bounds the connect and the TLS handshake separately. It is switched
    // off before the WebSocket layer applies its own timeouts.
    tcp_stream.expires_after(endpoint.handshake_timeout);
    co_await tcp_stream.async_connect(endpoints, on_error);
    if (aborted()) co_return ec;
    tcp_stream.expires_after(endpoint.handshake_timeout);
    co_await ws->next_layer().async_handshake(asio::ssl::stream_base::client, on_error);
    if (aborted()) co_return ec;
    tcp_stream.expires_never();
    ws->set_option(websocket::stream_base::timeout{endpoint.handshake_timeout, endpoint.idle_timeout, true});
    ws->set_option(websocket::stream_base::decorator([bearer = "Bearer " + secret](websocket::request_type& req) {
      req.set(beast::http::field::authorization, bearer);
    }));
    bool default_port = url.port == "443";
    // An IPv6 literal is bracketed, and the port is added only when it is not 443; host ::1 on
    // port 8443 gives "[::1]:8443".
    std::string host_header = url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host;
    if (!default_port) host_header += ":" + url.port;
    co_await ws->async_handshake(host_header, url.target, on_error);
    aborted();
    co_return ec;
  }

  Status prepare_tls(const WebSocketUrl& url) {
    beast::error_code ec;
    tls.set_verify_mode(asio::ssl::verify_peer, ec);
    if (!ec) tls.set_default_verify_paths(ec);
    if (!ec && endpoint.ca_file) tls.load_verify_file(*endpoint.ca_file, ec);
    if (ec) return fail(ec.message());
    ws.emplace(io, tls);
    auto& ssl = ws->next_layer();
    ssl.set_verify_callback(asio::ssl::host_name_verification(url.host), ec);
    if (ec) return fail(ec.message());
    // SNI may not carry an IP address, so it is set only for a host name.
    asio::ip::make_address(url.host, ec);
    bool is_ip = !ec;
    if (!is_ip && !SSL_set_tlsext_host_name(ssl.native_handle(), url.host.c_str()))
      return fail(beast::error_code(static_cast<int>(::ERR_get_error()), asio::error::get_ssl_category()).message());
    return {};
  }

  void task_ended() {
    // The last of the two coroutines to end stops the context, which lets the thread started in
    // run() return from io.run().
    if (--running_tasks == 0) io.stop();
  }

  asio::awaitable<void> write_loop() {
    for (;;) {
      OutgoingMessage message;
      auto polled = receiver->poll(message, [owner = owner] {
        // Runs on the producer's thread; the timer is touched on the connection's thread only. The
        // owner keeps the io_context alive while posting, however late the producer fires.
        if (auto self = owner.lock()) self->wake_writer();
      });
      if (polled == OutgoingReceiver::Poll::closed) break;
      beast::error_code ec;
      // On armed, the writer sleeps on the wake timer until the producer's callback or cancel()
      // cancels it, then polls again.
      if (polled == OutgoingReceiver::Poll::armed) {
        co_await wake.async_wait(asio::redirect_error(asio::use_awaitable, ec));
        continue;
      }
      if (message.kind == OutgoingMessage::Kind::close) {
        co_await ws->async_close(websocket::close_reason{}, asio::redirect_error(asio::use_awaitable, ec));
      } else {
        ws->text(true);
        co_await ws->async_write(asio::buffer(message.text), asio::redirect_error(asio::use_awaitable, ec));
      }
      // Any write error ends the writer, for example after cancel() has closed the socket.
      if (ec) break;
    }
    receiver->close();
    task_ended();
  }

  asio::awaitable<void> read_loop() {
    beast::flat_buffer buffer;
    for (;;) {
      beast::error_code ec;
      // The buffer is cleared for each read, so on_text sees exactly one message; binary messages
      // are read and dropped.
      buffer.clear();
      co_await ws->async_read(buffer, asio::redirect_error(asio::use_awaitable, ec));
      if (ec) break;
      if (!ws->got_text()) continue;
      auto data = buffer.cdata();
      handlers.on_text(std::string_view(static_cast<const char*>(data.data()), data.size()));
    }
    receiver->close();  // the writer ends at once: nothing more can reach the service
    close_socket();
    handlers.on_end();
    task_ended();
  }
};

LiveConnection::LiveConnection(RealtimeEndpoint endpoint) : impl_(std::make_unique<Impl>(std::move(endpoint))) {}

LiveConnection::~LiveConnection() {
  // Joining its own thread would throw, so this path detaches instead.
  if (impl_->thread.joinable() && impl_->thread.get_id() == std::this_thread::get_id()) {
    impl_->thread.detach();  // unreachable by design: the connection's own thread never holds the last handle
    return;
  }
  finish(std::chrono::milliseconds(0));
}

Status LiveConnection::connect(const std::string& client_secret) {
  // The full Authorization value is checked before any network work.
  if (!is_valid_header_value("Bearer " + client_secret)) return fail("failed to parse header value");
  auto url = VORN_TRY(realtime_url(impl_->endpoint.base_url));
  VORN_TRY_VOID(impl_->prepare_tls(url));
  std::optional<beast::error_code> result;
  // An exception becomes fault. result stays empty only if the context stops before open()
  // completes.
  asio::co_spawn(impl_->io, impl_->open(client_secret, url), [&](std::exception_ptr error, beast::error_code ec) {
    result = error ? asio::error::make_error_code(asio::error::fault) : ec;
    impl_->io.stop();  // the stream's timers may still be armed; they are not this call's business
  });
  impl_->io.run();
  // restart() is required before run() can run the context again.
  impl_->io.restart();
  if (!result) return fail(asio::error::make_error_code(asio::error::operation_aborted).message());
  if (*result) return fail(result->message());
  return {};
}

void LiveConnection::run(OutgoingReceiver receiver, ConnectionHandlers handlers) {
  std::lock_guard lock(impl_->life);
  // finish() sets finished under the same lock, so a run() after it starts nothing.
  if (impl_->finished) return;  // stopped before it ran
  impl_->owner = weak_from_this();
  impl_->receiver.emplace(std::move(receiver));
  impl_->handlers = std::move(handlers);
  // Set before spawning, because each coroutine calls task_ended() once.
  impl_->running_tasks = 2;
  asio::co_spawn(impl_->io, impl_->write_loop(), asio::detached);
  asio::co_spawn(impl_->io, impl_->read_loop(), asio::detached);
  // The thread holds the raw Impl pointer; the destructor's finish() joins the thread before Impl
  // is freed.
  impl_->thread = std::thread([impl = impl_.get()] {
    pthread_setname_np(pthread_self(), "vorn-realtime");
    try {
      impl->io.run();
    } catch (...) {
      // A handler threw: the connection is given up; the reader's end already ran or never will.
    }
    impl->close_socket();
    impl->ended.set_value();
  });
}

void LiveConnection::wake_writer() {
  // Cancelling on the connection's thread ends the writer's wait, and the writer then polls the
  // queue again.
  asio::post(impl_->io, [impl = impl_.get()] { impl->wake.cancel(); });
}

void LiveConnection::cancel() {
  impl_->cancelled = true;
  // Closing the socket fails every pending read, write or handshake on it.
  asio::post(impl_->io, [impl = impl_.get()] {
    impl->close_socket();
    impl->wake.cancel();
  });
}

void LiveConnection::finish(std::chrono::milliseconds grace) {
  std::lock_guard lock(impl_->life);
  impl_->finished = true;
  if (!impl_->thread.joinable()) return;
  // ended_future is ready once the thread's io.run() has returned; otherwise cancel() forces the
  // end before the join.
  if (impl_->ended_future.wait_for(grace) != std::future_status::ready) cancel();
  impl_->thread.join();
}

}  // namespace vorn
