/*
 * Reports one chat answer's final usage to the account API. The body holds one unit, the token
 * total, the tier and the feature, and is sent with the bearer token. Failed requests and
 * non-success statuses end as warnings and never reach the caller. start_finalize_usage moves the
 * context into a task on the blocking pool, so the caller does not wait.
 */
#include "usage/usage_finalize.h"

#include <nlohmann/json.hpp>

#include "account/http/api_base_url.h"
#include "account/http/request_headers.h"
#include "core/log.h"
#include "net/http_client.h"

namespace vorn {

std::string usage_feature_label(const std::optional<std::string>& feature) {
  return feature == "vision" ? "vision" : "ask";
}

void finalize_usage(const UsageFinalizeContext& context, std::int64_t tokens_used) {
  nlohmann::json body = {
      {"actual", {{"units", 1}, {"tokensUsed", tokens_used}, {"tier", context.tier}, {"feature", context.feature}}}};
  http::Request request;
  request.method = http::Method::post;
  request.url = api_base_url() + "/api/usage/finalize";
  request.headers = {http::bearer(context.token), http::app_client()};
  request.body = body.dump();
  // The body is not read: the status alone decides.
  auto head = http::send_streamed(request, [](const http::ResponseHead&, std::string_view) { return false; });
  auto logger = log::target("app_lib::usage");
  if (!head) {
    logger->warn("finalize_usage: request failed: {}", head.error());
  } else if (!http::is_success(head->status)) {
    logger->warn("finalize_usage: non-success status {}", http::status_text(head->status));
  }
}

void start_finalize_usage(App& app, UsageFinalizeContext context, std::int64_t tokens_used) {
  app.runtime.spawn_blocking([context = std::move(context), tokens_used] {
    try {
      finalize_usage(context, tokens_used);
    } catch (const std::exception& e) {
      log::target("app_lib::usage")->warn("finalize_usage: request failed: {}", e.what());
    }
  });
}

}  // namespace vorn
