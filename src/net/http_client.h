#pragma once
// The one HTTP client of every backend call: a fresh libcurl handle per request, no pooling, TLS
// verification on, no redirects followed, headers sent exactly in the caller's order.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace vorn::http {

enum class Method { get, post };

struct Header {
  std::string name;
  std::string value;
};

struct Request {
  Method method = Method::get;
  std::string url;
  std::vector<Header> headers;      // sent in this order
  std::optional<std::string> body;  // JSON text; adds "Content-Type: application/json" when none is given
  std::chrono::milliseconds connect_timeout{30'000};
  std::chrono::milliseconds timeout{120'000};  // the whole exchange, however busy the server keeps it
  // The exchange fails when the server sends nothing for this long, also after the head.
  std::chrono::seconds idle_timeout{60};
  std::size_t max_body_bytes = 16u << 20;  // a longer reply fails, streamed or not
  // When given and set, the transfer stops within about a second, also while waiting for the head,
  // and fails with "request cancelled".
  const std::atomic<bool>* cancelled = nullptr;
  // When given, the only trust anchors for the server's certificate (a test CA); else the system's.
  std::optional<std::string> ca_file;
};

struct ResponseHead {
  long status = 0;
  std::vector<Header> headers;  // of the final response, in arrival order
  // The first header of that name (case-insensitive).
  std::optional<std::string_view> header(std::string_view name) const;
};

struct Response : ResponseHead {
  std::string body;
};

// Receives each piece of the body as it arrives, after the head; returning false ends the transfer
// early, which is not an error.
using ChunkFn = std::function<bool(const ResponseHead& head, std::string_view chunk)>;

// Sends and reads the whole body. Fails with the client's own text on a transport error or a header
// value holding a control character such as CR, LF or NUL (nothing is sent then). Any status is a
// response, not an error.
[[nodiscard]] Result<Response> send(const Request& request);
// Sends and streams the body into on_chunk; returns the head. Fails like send(), and when the body
// passes max_body_bytes.
[[nodiscard]] Result<ResponseHead> send_streamed(const Request& request, const ChunkFn& on_chunk);

Header json_content_type();

bool is_success(long status);
// "401 Unauthorized"; a code without a standard phrase gets "<unknown status code>".
std::string status_text(long status);
// The body as one JSON document, or the client's decoding error text.
[[nodiscard]] Result<Json> decode_json(std::string_view body);

}  // namespace vorn::http
