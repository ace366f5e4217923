/*
 * Sends one authenticated JSON POST built from the check's question and window. Any send failure,
 * late reply, non-2xx status or undecodable body becomes none before the reply's decision is read.
 */
#include "realtime/listening/question_backend_check.h"

#include "account/http/request_headers.h"
#include "net/http_client.h"
#include "realtime/listening/question_detection_request.h"

namespace vorn {

std::optional<QuestionCandidate> check_question_with_backend(const QuestionCheck& check) {
  http::Request request;
  request.method = http::Method::post;
  request.url = check.base_url + std::string(kQuestionDetectionPath);
  request.headers = {http::bearer(check.token), http::json_content_type()};
  request.body = question_detection_body(check.current_question, check.window).dump();

  // The limit covers the whole exchange, connection included, from the moment the prompts are ready.
  auto deadline = std::chrono::steady_clock::now() + check.limit;
  request.connect_timeout = check.limit;
  request.timeout = check.limit;
  auto response = http::send(request);
  if (!response || std::chrono::steady_clock::now() > deadline) return std::nullopt;
  if (!http::is_success(response->status)) return std::nullopt;
  auto reply = http::decode_json(response->body);
  if (!reply) return std::nullopt;
  return read_question_decision(*reply);
}

}  // namespace vorn
