#pragma once
// The one answer a page's bridge message gets. Answering happens on the main thread; a slot dropped
// unanswered (a task abandoned at shutdown) still rejects the page's promise.
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>

#include "core/json.h"
#include "core/main_thread.h"
#include "core/result.h"
#include "platform/linux/gobject_ptr.h"

namespace vorn::gtk {

class BridgeReplySlot {
  struct Handles {
    Owned<WebKitScriptMessageReply, webkit_script_message_reply_unref> reply;
    GObjectPtr<JSCContext> context;
  };
  // Only create() builds slots; the key keeps the constructor open to make_shared alone.
  struct Key {
    explicit Key() = default;
  };

 public:
  static std::shared_ptr<BridgeReplySlot> create(WebKitScriptMessageReply* reply, JSCContext* context,
                                                 MainThread& main);
  BridgeReplySlot(Key, Handles handles, MainThread& main);
  ~BridgeReplySlot();
  BridgeReplySlot(const BridgeReplySlot&) = delete;
  BridgeReplySlot& operator=(const BridgeReplySlot&) = delete;

  // Main thread only. Later calls after the first are ignored.
  void answer(Result<Json> result);
  // Any thread: hops to the main thread first.
  void answer_from_any_thread(Result<Json> result);

 private:
  static void send(Handles handles, Result<Json> result);
  // Hands the answer to the main thread. When the loop has ended nobody waits for it; the handles are
  // then left to the process exit rather than released off the main thread.
  void post_answer(Result<Json> result);

  Handles handles_;
  MainThread& main_;
  std::atomic<bool> answered_ = false;
};

}  // namespace vorn::gtk
