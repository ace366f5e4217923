/*
 * Streams a chat through /api/ai/claude/stream. The arguments are read and the model is checked
 * against the two offered names. Each text_delta piece is relayed to the invoking window as it
 * arrives, and the latest usage payload is kept for the end of the chat.
 */
#include "account/ai/claude_stream.h"

#include "account/ai/backend_stream.h"
#include "account/ai/chat_api_error.h"
#include "account/ai/chat_end.h"
#include "account/ai/chat_messages.h"
#include "account/ai/chat_payloads.h"
#include "account/ai/claude_usage.h"
#include "core/native_events.h"

namespace vorn {
Result<Json> stream_claude_chat(App& app, const CommandCall& call, const std::atomic<bool>& cancelled) {
  Args args(call);
  auto messages = VORN_TRY(deserialize_chat_messages(call));
  auto model = VORN_TRY(args.get<std::string>("model"));
  auto feature = VORN_TRY(args.opt<std::string>("feature"));
  auto token = VORN_TRY(args.get<std::string>("token"));
  // The token is read before this check, so a missing token is an argument error even when the
  // model is not offered.
  if (model != "claude-sonnet-5" && model != "claude-haiku-4-5-20251001") return fail("CLAUDE_REQUEST_REJECTED");

  nlohmann::json body = {{"model", model},
                         {"messages", serialize_chat_messages(messages)},
                         {"max_completion_tokens", 1000},
                         {"stream", true}};
  // Usage starts null: when no usage payload arrives, finish_chat_stream sends no usage report and
  // the end event carries null usage.
  ChatEnd end{UsageFinalizeContext{token, std::string(usage_tier_for_model(model)), usage_feature_label(feature)},
              call.window, model, nullptr, "anthropic"};
  auto on_payload = [&](const Json& payload) {
    if (const Json* piece = claude_piece(payload))
      app.events.emit_to(end.window, native_event::text_chat_chunk, *piece);
    if (const Json* usage = claude_usage_member(payload)) end.usage = claude_usage(*usage);
  };
  auto reply = VORN_TRY(post_backend_stream("/api/ai/claude/stream", token, body, on_payload, &cancelled));
  if (reply.refused()) return fail(format_chat_api_error(reply.head, reply.refusal_body));
  finish_chat_stream(app, end);
  return Json(nullptr);
}

}  // namespace vorn
