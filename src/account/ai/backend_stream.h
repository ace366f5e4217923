#pragma once
// One streamed POST to the backend under the request convention (bearer, client identification, JSON
// body), its "data: " payloads handed on as they complete. Shared by every AI stream.
#include <atomic>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"
#include "net/http_client.h"

namespace vorn {

struct StreamReply {
  http::ResponseHead head;
  std::string refusal_body;  // the body of a status outside 200..299 (payloads are not read then)
  bool refused() const { return !http::is_success(head.status); }
};

using StreamPayloadFn = std::function<void(const Json& payload)>;

// Fails with the client's text when sending or reading the body fails, or with "request cancelled"
// once `cancelled` is set. The end marker ends the transfer early as a normal end.
[[nodiscard]] Result<StreamReply> post_backend_stream(std::string_view path, std::string_view token,
                                                      const nlohmann::json& body, const StreamPayloadFn& on_payload,
                                                      const std::atomic<bool>* cancelled = nullptr);

}  // namespace vorn
