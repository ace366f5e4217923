/*
 * Streams a chat through the backend's stream endpoint. The call's messages, model and token
 * become a streaming request body, and each text delta is forwarded to the invoking window as it
 * arrives. The last usage payload seen is kept in a ChatEnd, which finish_chat_stream reports once
 * the stream completes without refusal.
 */
#include "account/claude_stream.h"

#include "account/backend_stream.h"
#include "account/chat_api_error.h"
#include "account/chat_end.h"
#include "account/chat_messages.h"
#include "account/claude_usage.h"

namespace vorn {
namespace {

bool has_type(const Json& payload, std::string_view type) {
  if (!payload.is_object()) return false;
  auto it = payload.find("type");
  return it != payload.end() && it->is_string() && it->get_ref<const std::string&>() == type;
}

}  // namespace

Result<Json> stream_claude_chat(App& app, const CommandCall& call, const std::atomic<bool>& cancelled) {
  Args args(call);
  auto messages = VORN_TRY(deserialize_chat_messages(call));
  auto model = VORN_TRY(args.get<std::string>("model"));
  auto feature = VORN_TRY(args.opt<std::string>("feature"));
  auto token = VORN_TRY(args.get<std::string>("token"));
  // Only these two model names are accepted; any other fails before a request is sent.
  if (model != "claude-sonnet-5" && model != "claude-haiku-4-5-20251001") return fail("CLAUDE_REQUEST_REJECTED");

  nlohmann::json body = {{"model", model},
                         {"messages", serialize_chat_messages(messages)},
                         {"max_completion_tokens", 1000},
                         {"stream", true}};
  ChatEnd end{UsageFinalizeContext{token, std::string(usage_tier_for_model(model)), usage_feature_label(feature)},
              call.window, model, nullptr, "anthropic"};
  // Payloads of any other type are ignored, and a later usage payload replaces an earlier one in
  // end.usage.
  auto on_payload = [&](const Json& payload) {
    if (has_type(payload, "text_delta"))
      if (auto text = payload.find("text"); text != payload.end() && text->is_string())
        app.events.emit_to(end.window, "text-chat-chunk", *text);
    if (has_type(payload, "usage"))
      if (auto usage = payload.find("usage"); usage != payload.end()) end.usage = claude_usage(*usage);
  };
  auto reply = VORN_TRY(post_backend_stream("/api/ai/claude/stream", token, body, on_payload, &cancelled));
  // A refused reply fails with the formatted error and skips finish_chat_stream.
  if (reply.refused()) return fail(format_chat_api_error(reply.head, reply.refusal_body));
  finish_chat_stream(app, end);
  return Json(nullptr);
}

}  // namespace vorn
