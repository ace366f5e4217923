#include "platform/linux/bridge_reply.h"

namespace vorn::gtk {

inline constexpr const char* kNoAnswer = "the command ended without an answer";

std::shared_ptr<BridgeReplySlot> BridgeReplySlot::create(WebKitScriptMessageReply* reply, JSCContext* context,
                                                         MainThread& main) {
  Handles handles{webkit_script_message_reply_ref(reply), JSC_CONTEXT(g_object_ref(context))};
  return std::shared_ptr<BridgeReplySlot>(new BridgeReplySlot(handles, main));
}

void BridgeReplySlot::send(Handles handles, Result<Json> result) {
  if (result) {
    std::string text = result->dump();
    JSCValue* value = jsc_value_new_string(handles.context, text.c_str());
    webkit_script_message_reply_return_value(handles.reply, value);
    g_object_unref(value);
  } else {
    webkit_script_message_reply_return_error_message(handles.reply, result.error().c_str());
  }
  webkit_script_message_reply_unref(handles.reply);
  g_object_unref(handles.context);
}

void BridgeReplySlot::answer(Result<Json> result) {
  if (answered_.exchange(true)) return;
  send(handles_, std::move(result));
}

void BridgeReplySlot::answer_from_any_thread(Result<Json> result) {
  if (main_.is_main_thread()) return answer(std::move(result));
  if (answered_.exchange(true)) return;
  auto handles = handles_;
  // When the loop has ended nobody waits for the answer; the handles are then left to the process exit.
  (void)main_.post([handles, result = std::move(result)]() mutable { send(handles, std::move(result)); });
}

BridgeReplySlot::~BridgeReplySlot() {
  if (answered_.exchange(true)) return;
  auto handles = handles_;
  if (main_.is_main_thread()) {
    send(handles, fail(kNoAnswer));
    return;
  }
  (void)main_.post([handles] { send(handles, fail(kNoAnswer)); });
}

}  // namespace vorn::gtk
