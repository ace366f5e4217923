/*
 * Holds the page's reply and script context references until one answer goes out; answered_ lets
 * only the first of answer, answer_from_any_thread and the destructor send. Answers made off the
 * main thread travel there through the main thread's post, and send releases the handles when it
 * returns.
 */
#include "platform/linux/bridge_reply.h"

#include "core/json_text.h"

namespace vorn::gtk {

inline constexpr const char* kNoAnswer = "the command ended without an answer";

namespace {

// The reply as the JSON text the page parses; text the command already wrote goes as it stands.
JSCValue* reply_value(JSCContext* context, const Json& result) {
  if (!is_written_json(result)) return jsc_value_new_string(context, reply_text(result).c_str());
  auto text = written_json_view(result);
  // The bytes point at the result's own text without a copy.
  Owned<GBytes, g_bytes_unref> bytes(g_bytes_new_static(text.data(), text.size()));
  return jsc_value_new_string_from_bytes(context, bytes.get());
}

}  // namespace

std::shared_ptr<BridgeReplySlot> BridgeReplySlot::create(WebKitScriptMessageReply* reply, JSCContext* context,
                                                         MainThread& main) {
  // The slot takes its own references to the reply and the context, so it may outlive the message
  // callback.
  Handles handles{decltype(Handles::reply)(webkit_script_message_reply_ref(reply)), retain(context)};
  return std::make_shared<BridgeReplySlot>(Key{}, std::move(handles), main);
}

BridgeReplySlot::BridgeReplySlot(Key, Handles handles, MainThread& main) : handles_(std::move(handles)), main_(main) {}

void BridgeReplySlot::send(Handles handles, Result<Json> result) {
  if (result) {
    GObjectPtr<JSCValue> value(reply_value(handles.context.get(), *result));
    webkit_script_message_reply_return_value(handles.reply.get(), value.get());
  } else {
    webkit_script_message_reply_return_error_message(handles.reply.get(), result.error().c_str());
  }
}

void BridgeReplySlot::post_answer(Result<Json> result) {
  // The handles move into a shared_ptr that the posted task carries; if post fails, ownership is
  // dropped without unref.
  auto handles = std::make_shared<Handles>(std::move(handles_));
  if (main_.post([handles, result = std::move(result)]() mutable { send(std::move(*handles), std::move(result)); }))
    return;
  (void)handles->reply.release();
  (void)handles->context.release();
}

void BridgeReplySlot::answer(Result<Json> result) {
  if (answered_.exchange(true)) return;
  send(std::move(handles_), std::move(result));
}

void BridgeReplySlot::answer_from_any_thread(Result<Json> result) {
  if (main_.is_main_thread()) return answer(std::move(result));
  // The flag is claimed before posting, so a main-thread answer or the destructor arriving
  // meanwhile sends nothing.
  if (answered_.exchange(true)) return;
  post_answer(std::move(result));
}

BridgeReplySlot::~BridgeReplySlot() {
  if (answered_.exchange(true)) return;
  if (main_.is_main_thread()) {
    send(std::move(handles_), fail(kNoAnswer));
    return;
  }
  post_answer(fail(kNoAnswer));
}

}  // namespace vorn::gtk
