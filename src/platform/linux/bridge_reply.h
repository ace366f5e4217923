#pragma once
// The one answer a page's bridge message gets. Answering happens on the main thread; a slot dropped
// unanswered (a task abandoned at shutdown) still rejects the page's promise.
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>

#include "core/json.h"
#include "core/main_thread.h"
#include "core/result.h"

namespace vorn::gtk {

class BridgeReplySlot {
 public:
  static std::shared_ptr<BridgeReplySlot> create(WebKitScriptMessageReply* reply, JSCContext* context,
                                                 MainThread& main);
  ~BridgeReplySlot();
  BridgeReplySlot(const BridgeReplySlot&) = delete;
  BridgeReplySlot& operator=(const BridgeReplySlot&) = delete;

  // Main thread only. Later calls after the first are ignored.
  void answer(Result<Json> result);
  // Any thread: hops to the main thread first.
  void answer_from_any_thread(Result<Json> result);

 private:
  struct Handles {
    WebKitScriptMessageReply* reply;
    JSCContext* context;
  };
  BridgeReplySlot(Handles handles, MainThread& main) : handles_(handles), main_(main) {}
  static void send(Handles handles, Result<Json> result);

  Handles handles_;
  MainThread& main_;
  std::atomic<bool> answered_ = false;
};

}  // namespace vorn::gtk
