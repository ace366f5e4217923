/*
 * Runs one HTTP exchange through a fresh libcurl easy handle per call. header_list checks and
 * orders the request headers, and perform sets the handle's options and runs the transfer. During
 * the transfer three C callbacks share one Transfer record: the header callback collects the final
 * response head, the write callback counts body bytes and passes them to a ChunkFn, and the
 * progress callback polls the cancel flag. Afterwards perform ranks the failure sources: a
 * callback's own error, then a cancel, then a timeout, then libcurl's error. send buffers the
 * whole body through perform; send_streamed hands each chunk straight to the caller.
 */
#include "net/http_client.h"

#include <curl/curl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "core/owned.h"

namespace vorn::http {
namespace {

using Easy = Owned<CURL, curl_easy_cleanup>;
using HeaderList = Owned<curl_slist, curl_slist_free_all>;

// curl_global_init is not thread-safe, so call_once runs it exactly once, before the first handle,
// on whichever thread sends first.
void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Letters, digits and these symbols are the token characters; a name with a space, a colon or a
// non-ASCII byte fails check_header.
bool is_token_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

Status check_header(const Header& h) {
  if (h.name.empty() || !std::ranges::all_of(h.name, is_token_char))
    return fail(fmt::format("invalid HTTP header name `{}`", h.name));
  // CR, LF and NUL would split or cut the header; the other controls are no field content either.
  auto is_control = [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; };
  if (std::ranges::any_of(h.value, is_control)) return fail(fmt::format("invalid HTTP header value for {}", h.name));
  return {};
}

// The comparison is ASCII and ignores case; ranges::equal also requires equal lengths, so
// "Content-Typ" never matches "Content-Type".
bool same_name(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Works on a copy, so the caller's request is left unchanged. When there is a body and no
// Content-Type in any letter case, the JSON type is appended after the caller's headers.
Result<HeaderList> header_list(const Request& request) {
  std::vector<Header> headers = request.headers;
  bool typed = std::ranges::any_of(headers, [](const Header& h) { return same_name(h.name, "Content-Type"); });
  if (request.body && !typed) headers.push_back(json_content_type());
  HeaderList list;
  auto append = [&](const std::string& line) -> Status {
    // curl_slist_append returns the new head, or null with the old list still whole. The old head
    // is released rather than freed, because the grown list still links its nodes.
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) return fail("out of memory building the request headers");
    (void)list.release();
    list.reset(grown);
    return {};
  };
  for (const auto& h : headers) {
    // Any bad header fails the whole request before a handle exists, so nothing is sent.
    VORN_TRY_VOID(check_header(h));
    // libcurl drops a header written "Name:"; "Name;" is its spelling of an empty value.
    VORN_TRY_VOID(append(h.value.empty() ? h.name + ";" : h.name + ": " + h.value));
  }
  // An empty "Expect:" stops libcurl from adding "Expect: 100-continue" to POST bodies.
  VORN_TRY_VOID(append("Expect:"));
  return list;
}

// Shared by the header and write callbacks during one curl_easy_perform. Those callbacks can only
// return a code, so failure carries their error text out, and stopped marks an early end chosen by
// the caller.
struct Transfer {
  CURL* easy;
  const ChunkFn* on_chunk;
  std::size_t max_body_bytes;
  std::size_t received = 0;
  ResponseHead head;
  bool stopped = false;
  std::optional<std::string> failure;
};

std::string_view trim_field(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Besides blanks, this strips the CRLF that libcurl leaves at the end of each header line.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Collects the header fields; a new status line (after a 1xx answer) starts a new set.
size_t header_trampoline(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  try {
    std::string_view line(data, size * count);
    // For example, a 103 answer followed by "HTTP/1.1 200 OK" clears the 103 fields, so only the
    // final response's headers remain.
    if (line.starts_with("HTTP/")) {
      t.head.headers.clear();
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      t.head.headers.push_back(
          {std::string(trim_field(line.substr(0, colon))), std::string(trim_field(line.substr(colon + 1)))});
    }
    return size * count;
  } catch (...) {
    t.failure = "out of memory reading the response head";
  }
  // Returning 0 makes libcurl abort the transfer, and perform then reports t.failure instead of
  // libcurl's own error.
  return 0;
}

size_t write_trampoline(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  try {
    // The status is read on every chunk so that on_chunk sees it before the transfer ends.
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &t.head.status);
    t.received += size * count;
    // The count runs across all chunks: with the 16 MiB default, the chunk that takes the total
    // past 16 MiB fails the transfer.
    if (t.received > t.max_body_bytes) {
      t.failure = fmt::format("response body longer than {} bytes", t.max_body_bytes);
      return CURL_WRITEFUNC_ERROR;
    }
    if ((*t.on_chunk)(t.head, std::string_view(data, size * count))) return size * count;
    // Both an early stop and a failure return the write error; stopped is what lets perform tell
    // them apart.
    t.stopped = true;
  } catch (const std::exception& e) {
    t.failure = e.what();
  } catch (...) {
    t.failure = "unknown failure while reading the response body";
  }
  return CURL_WRITEFUNC_ERROR;
}

int progress_trampoline(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  // libcurl polls this while the transfer runs; a nonzero return aborts it.
  return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// The text of a deadline that ended the exchange, by libcurl's own message: the server's silence or
// the whole exchange (a connect timeout keeps libcurl's text).
std::string timeout_text(const Request& request, std::string_view curl_error) {
  // The outcome is chosen by libcurl's message prefix: a stalled server reports the idle time in
  // seconds, and an overrun of the total deadline reports the timeout in milliseconds.
  if (curl_error.starts_with("Operation too slow"))
    return fmt::format("the server sent nothing for {} s", request.idle_timeout.count());
  if (curl_error.starts_with("Operation timed out"))
    return fmt::format("the server did not finish answering within {} ms", request.timeout.count());
  return std::string(curl_error);
}

// Turns a setopt code into a Status so that each option can go through VORN_TRY_VOID.
template <class T>
Status set(CURL* easy, CURLoption option, T value) {
  CURLcode code = curl_easy_setopt(easy, option, value);
  if (code != CURLE_OK) return fail(curl_easy_strerror(code));
  return {};
}

Result<ResponseHead> perform(const Request& request, const ChunkFn& on_chunk) {
  global_init();
  auto headers = VORN_TRY(header_list(request));
  Easy easy(curl_easy_init());
  if (!easy) return fail("failed to create an HTTP client");
  CURL* e = easy.get();
  // libcurl writes its detailed message into this buffer; being a local, it lives through
  // curl_easy_perform.
  char error[CURL_ERROR_SIZE] = {};
  Transfer transfer{e, &on_chunk, request.max_body_bytes};
  VORN_TRY_VOID(set(e, CURLOPT_ERRORBUFFER, error));
  VORN_TRY_VOID(set(e, CURLOPT_URL, request.url.c_str()));
  // Only http and https are allowed, no redirect is followed, and peer and host verification are
  // on, whatever libcurl's defaults are.
  VORN_TRY_VOID(set(e, CURLOPT_PROTOCOLS_STR, "http,https"));
  VORN_TRY_VOID(set(e, CURLOPT_FOLLOWLOCATION, 0L));
  VORN_TRY_VOID(set(e, CURLOPT_SSL_VERIFYPEER, 1L));
  VORN_TRY_VOID(set(e, CURLOPT_SSL_VERIFYHOST, 2L));
  if (request.ca_file) VORN_TRY_VOID(set(e, CURLOPT_CAINFO, request.ca_file->c_str()));
  // Keeps libcurl from using signals for its timeouts, which matters when requests run on several
  // threads.
  VORN_TRY_VOID(set(e, CURLOPT_NOSIGNAL, 1L));
  VORN_TRY_VOID(set(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout.count())));
  VORN_TRY_VOID(set(e, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count())));
  // Less than one byte a second over the idle time: the server has stalled.
  VORN_TRY_VOID(set(e, CURLOPT_LOW_SPEED_LIMIT, 1L));
  VORN_TRY_VOID(set(e, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.idle_timeout.count())));
  VORN_TRY_VOID(set(e, CURLOPT_HTTPHEADER, headers.get()));
  VORN_TRY_VOID(set(e, CURLOPT_HEADERFUNCTION, &header_trampoline));
  VORN_TRY_VOID(set(e, CURLOPT_HEADERDATA, static_cast<void*>(&transfer)));
  VORN_TRY_VOID(set(e, CURLOPT_WRITEFUNCTION, &write_trampoline));
  VORN_TRY_VOID(set(e, CURLOPT_WRITEDATA, static_cast<void*>(&transfer)));
  // Progress callbacks are switched on only when there is a cancel flag to poll.
  if (request.cancelled) {
    VORN_TRY_VOID(set(e, CURLOPT_XFERINFOFUNCTION, &progress_trampoline));
    // libcurl's user pointer is non-const; progress_trampoline only loads from it.
    VORN_TRY_VOID(set(e, CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const void*>(request.cancelled))));
    VORN_TRY_VOID(set(e, CURLOPT_NOPROGRESS, 0L));
  }
  if (request.method == Method::post) {
    // libcurl reads the body in place during the transfer: it stays in the caller's request.
    std::string_view body = request.body ? std::string_view(*request.body) : std::string_view("");
    VORN_TRY_VOID(set(e, CURLOPT_POST, 1L));
    // The explicit size sends a body holding NUL bytes in full, instead of letting libcurl measure
    // it with strlen.
    VORN_TRY_VOID(set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
    VORN_TRY_VOID(set(e, CURLOPT_POSTFIELDS, body.data()));
  } else {
    VORN_TRY_VOID(set(e, CURLOPT_HTTPGET, 1L));
  }

  CURLcode code = curl_easy_perform(e);
  // Checked first, so a callback's own text wins over libcurl's generic write or abort error.
  if (transfer.failure) return fail(*transfer.failure);
  // A cancel arrives as an aborted transfer; this gives it one stable text.
  if (request.cancelled && request.cancelled->load()) return fail("request cancelled");
  if (code == CURLE_OPERATION_TIMEDOUT) return fail(timeout_text(request, error));
  // A write error caused by on_chunk returning false is a normal end, and the head is returned.
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.stopped))
    return fail(error[0] ? std::string(error) : std::string(curl_easy_strerror(code)));
  // The status is read again because a response without a body never reaches write_trampoline.
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &transfer.head.status);
  return std::move(transfer.head);
}

}  // namespace

// A linear scan that returns the first match, so for a repeated header the earliest value wins.
std::optional<std::string_view> ResponseHead::header(std::string_view name) const {
  for (const auto& h : headers)
    if (same_name(h.name, name)) return h.value;
  return std::nullopt;
}

Result<Response> send(const Request& request) {
  Response response;
  ChunkFn collect = [&](const ResponseHead&, std::string_view chunk) {
    response.body.append(chunk);
    return true;
  };
  // Only the head part of response is assigned; collect has already filled the body during the
  // transfer.
  static_cast<ResponseHead&>(response) = VORN_TRY(perform(request, collect));
  return response;
}

Result<ResponseHead> send_streamed(const Request& request, const ChunkFn& on_chunk) {
  return perform(request, on_chunk);
}

Header json_content_type() {
  return {"Content-Type", "application/json"};
}

}  // namespace vorn::http
