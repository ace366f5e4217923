// Time from a chat chunk being written to a loopback socket to its "text-chat-chunk" event leaving
// stream_chat, over 10,000 chunks. The server sends the next chunk only once the event for the last
// one was emitted, so each figure is one chunk's own path (socket, HTTP client, line reader, JSON,
// event) with no queueing. Usage: chunk_latency_bench [chunks, default 10000]
#include <arpa/inet.h>
#include <fmt/format.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "account/ai/openai_stream.h"
#include "fakes/inline_main_thread.h"

namespace vorn {
namespace {

using Clock = std::chrono::steady_clock;

// Records when each chunk event was emitted and wakes the server for the next chunk.
class TimingEvents final : public EventSink {
 public:
  // Events sent to all windows are not timed; only per-window emits below are recorded.
  void emit_to_all(std::string_view, std::optional<Json>) override {}
  void emit_to(std::string_view, std::string_view event, std::optional<Json>) override {
    // Any other event name is dropped, so that emitted holds one entry per chunk and emitted[i]
    // pairs with sent[i].
    if (event != "text-chat-chunk") return;
    // The timestamp is taken before locking, so waiting on the mutex is not counted in the figure.
    auto now = Clock::now();
    std::lock_guard lock(mutex);
    emitted.push_back(now);
    // Wakes the server thread blocked in wait_for.
    changed.notify_all();
  }
  // Blocks until at least count chunk events are recorded; the predicate also covers an event that
  // arrived before the wait began and spurious wakeups.
  void wait_for(std::size_t count) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return emitted.size() >= count; });
  }
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Clock::time_point> emitted;
};

// send may accept fewer bytes than asked, so the rest is resent until all is written; MSG_NOSIGNAL
// turns a closed peer into an error return instead of SIGPIPE, and any failure exits with status
// 2.
void write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    auto n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) std::exit(2);
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Reads until the end of the headers and the body they announce are in, then discards the request;
// need stays npos until the blank line is seen. Example: headers ending at offset 200 with
// "Content-Length: 57" give need = 200 + 4 + 57 = 261.
void read_request(int fd) {
  std::string in;
  char buf[4096];
  std::size_t need = std::string::npos;
  while (need == std::string::npos || in.size() < need) {
    auto n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) std::exit(2);
    in.append(buf, static_cast<std::size_t>(n));
    if (auto end = in.find("\r\n\r\n"); need == std::string::npos && end != std::string::npos) {
      auto at = in.find("Content-Length: ");
      // A Content-Length found past the headers, or not at all (npos), fails at < end and counts
      // as an empty body; 16 is the length of "Content-Length: ".
      need = end + 4 + (at < end ? std::stoul(in.substr(at + 16)) : 0);
    }
  }
}

// HTTP/1.1 chunked framing: byte size in hex, CRLF, data, CRLF. A 26-byte line becomes "1a\r\n" +
// line + "\r\n"; the size counts bytes, so "é" adds two.
std::string chunk(std::string_view data) {
  return fmt::format("{:x}\r\n{}\r\n", data.size(), data);
}

// Answers one request with `count` chunks, each written after the last one's event.
void serve(int listener, TimingEvents& events, std::size_t count, std::vector<Clock::time_point>& sent) {
  // Serves exactly one connection; accept blocks until stream_chat connects.
  int fd = ::accept(listener, nullptr, nullptr);
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  read_request(fd);
  write_all(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n");
  for (std::size_t i = 0; i < count; ++i) {
    // One SSE event carrying a content delta, ended by the blank line; doubled braces are fmt
    // escapes for literal braces.
    auto line = fmt::format("data: {{\"choices\":[{{\"delta\":{{\"content\":\"piece {} de la réponse \"}}}}]}}\n\n", i);
    auto framed = chunk(line);
    // Taken just before the write, so the figure includes the send itself.
    sent.push_back(Clock::now());
    write_all(fd, framed);
    // Chunk i is the (i + 1)th event, hence i + 1.
    events.wait_for(i + 1);
  }
  // The "[DONE]" event and then the zero-size chunk end the body, which lets stream_chat return so
  // the join below can finish.
  write_all(fd, chunk("data: [DONE]\n\n") + "0\r\n\r\n");
  ::close(fd);
}

int run(std::size_t count) {
  // The port in address is zero, so bind picks a free port, and getsockname reads it back into
  // address.
  int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 4) != 0 ||
      ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    return 2;
  // Replaces any existing value, so the request stream_chat makes goes to this loopback listener.
  setenv("VORN_API_URL_DEV", fmt::format("http://127.0.0.1:{}", ntohs(address.sin_port)).c_str(), 1);

  TimingEvents events;
  Runtime runtime{1, 1};
  InlineMainThread main;
  App app{events, runtime, main};
  // Written only by the server thread and read only after the join; reserving keeps reallocation
  // out of the timed loop.
  std::vector<Clock::time_point> sent;
  sent.reserve(count);
  // The listener is already listening, so stream_chat can connect before the thread reaches
  // accept.
  std::thread server([&] { serve(listener, events, count, sent); });

  // Never set, so the stream runs to its end.
  std::atomic<bool> cancelled{false};
  CommandCall call{"stream_chat",
                   {{"messages", Json::array({Json{{"role", "user"}, {"content", "hi"}}})}, {"token", "t"}},
                   false,
                   "main"};
  // Blocks this thread until the stream ends or fails.
  auto result = stream_chat(app, call, cancelled);
  // Joining before sent is read makes the server thread's writes visible here.
  server.join();
  ::close(listener);
  if (!result) {
    std::fprintf(stderr, "stream failed: %s\n", result.error().c_str());
    return 1;
  }

  std::vector<double> ms;
  // at() throws instead of reading past the end if either vector is short.
  for (std::size_t i = 0; i < count; ++i)
    ms.push_back(std::chrono::duration<double, std::milli>(events.emitted.at(i) - sent.at(i)).count());
  std::ranges::sort(ms);
  // Nearest-rank pick, clamped to the last sample. With 10,000 samples, q = 0.5 reads index 5,000
  // and q = 0.99 reads index 9,900.
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * ms.size()))]; };
  std::printf("chunks %zu: median %.4f ms, p99 %.4f ms, max %.4f ms (target: median under 0.2 ms)\n", count, at(0.5),
              at(0.99), ms.back());
  return 0;
}

}  // namespace
}  // namespace vorn

int main(int argc, char** argv) {
  // The first argument is read in base 10 as the chunk count; without one, 10,000.
  return vorn::run(argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10'000);
}
