#include "account/ai/backend_stream.h"

#include "account/http/api_base_url.h"
#include "account/http/request_headers.h"
#include "net/sse_reader.h"

namespace vorn {
namespace {

// Enough for any error document; only its first 500 characters and its code are used.
constexpr std::size_t kMaxRefusalBytes = 1u << 20;
// A long answer streams for minutes; a server that goes quiet fails at the idle deadline long before.
constexpr std::chrono::minutes kStreamDeadline{15};

}  // namespace

Result<StreamReply> post_backend_stream(std::string_view path, std::string_view token, const nlohmann::json& body,
                                        const StreamPayloadFn& on_payload, const std::atomic<bool>* cancelled) {
  http::Request request;
  request.method = http::Method::post;
  request.url = api_base_url() + std::string(path);
  request.headers = {http::bearer(token), http::app_client()};
  request.body = body.dump();
  request.cancelled = cancelled;
  request.timeout = kStreamDeadline;

  StreamReply reply;
  SseReader reader;
  auto on_chunk = [&](const http::ResponseHead& head, std::string_view chunk) {
    if (cancelled && cancelled->load()) return false;
    if (!http::is_success(head.status)) {
      reply.refusal_body.append(chunk.substr(0, kMaxRefusalBytes - reply.refusal_body.size()));
      return reply.refusal_body.size() < kMaxRefusalBytes;
    }
    return reader.feed(chunk, [&](const Json& payload) {
      on_payload(payload);
      return true;
    });
  };
  reply.head = VORN_TRY(http::send_streamed(request, on_chunk));
  if (reader.failure()) return fail(*reader.failure());
  return reply;
}

}  // namespace vorn
