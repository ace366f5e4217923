/*
 * Streams chats through the backend's openai paths. stream_chat sends the conversation and asks
 * for usage in the stream; stream_vision_chat sends one prompt with a screenshot. Both go through
 * read_openai_stream, which relays pieces to the invoking window and ends the chat only when the
 * request was not refused.
 */
#include "account/ai/openai_stream.h"

#include <fmt/format.h>

#include <algorithm>

#include "account/ai/backend_stream.h"
#include "account/ai/chat_api_error.h"
#include "account/ai/chat_end.h"
#include "account/ai/chat_messages.h"
#include "account/ai/chat_payloads.h"
#include "core/native_events.h"

namespace vorn {
namespace {

// Relays the pieces at "/choices/0/delta/content" and keeps the last non-null "usage", then ends the
// chat with that usage.
Status read_openai_stream(App& app, std::string_view path, std::string_view token, const nlohmann::json& body,
                          ChatEnd end, const std::atomic<bool>& cancelled) {
  auto on_payload = [&](const Json& payload) {
    if (const Json* piece = openai_piece(payload))
      app.events.emit_to(end.window, native_event::text_chat_chunk, *piece);
    // `end` is a copy owned by this call, so each later non-null usage replaces the one before and
    // the last one wins.
    if (const Json* usage = openai_usage(payload)) end.usage = *usage;
  };
  auto reply = VORN_TRY(post_backend_stream(path, token, body, on_payload, &cancelled));
  if (reply.refused()) return fail(format_chat_api_error(reply.head, reply.refusal_body));
  finish_chat_stream(app, end);
  return {};
}

// A page hands over a screenshot as a data URL; a 4K JPEG is a few megabytes, nothing near this.
constexpr std::size_t kMaxImageDataUrl = 12 * 1024 * 1024;

}  // namespace

Result<Json> stream_chat(App& app, const CommandCall& call, const std::atomic<bool>& cancelled) {
  Args args(call);
  auto messages = VORN_TRY(deserialize_chat_messages(call));
  // Without a model the request uses the default name, and the usage tier follows that default.
  auto model = VORN_TRY(args.opt<std::string>("model")).value_or("gpt-4o-mini");
  auto feature = VORN_TRY(args.opt<std::string>("feature"));
  auto token = VORN_TRY(args.get<std::string>("token"));

  nlohmann::json body = {{"messages", serialize_chat_messages(messages)},
                         {"model", model},
                         {"stream", true},
                         {"stream_options", {{"include_usage", true}}}};
  ChatEnd end{UsageFinalizeContext{token, std::string(usage_tier_for_model(model)), usage_feature_label(feature)},
              call.window, model, nullptr, std::nullopt};
  return null_reply(read_openai_stream(app, "/api/ai/openai/stream", token, body, std::move(end), cancelled));
}

Result<Json> stream_vision_chat(App& app, const CommandCall& call, const std::atomic<bool>& cancelled) {
  Args args(call);
  auto prompt = VORN_TRY(args.get<std::string>("prompt"));
  auto image = VORN_TRY(args.get<std::string>("imageData"));
  // The size is checked in bytes before the token is read; 12 MiB is 12,582,912 bytes.
  if (image.size() > kMaxImageDataUrl)
    return fail(fmt::format("imageData too large ({} bytes, limit {})", image.size(), kMaxImageDataUrl));
  auto token = VORN_TRY(args.get<std::string>("token"));
  auto max_tokens = VORN_TRY(args.opt<std::uint32_t>("maxTokens"));

  nlohmann::json body = {{"prompt", prompt},
                         {"imageData", image},
                         {"maxTokens", max_tokens ? std::clamp<std::uint32_t>(*max_tokens, 400, 800) : 800u},
                         {"temperature", 0.7},
                         {"detail", "low"}};
  // With no finalize context and no model, the vision chat sends no usage report and its end event
  // carries a null model.
  ChatEnd end{std::nullopt, call.window, std::nullopt, nullptr, std::nullopt};
  return null_reply(read_openai_stream(app, "/api/ai/openai/vision", token, body, std::move(end), cancelled));
}

}  // namespace vorn
