/*
 * Asks every page to run its flush function and runs `done` once, after all have answered or the
 * deadline has passed. A shared Flush counts the answers still awaited; each async call, the timer
 * and the idle step hold their own heap copy of the shared pointer, so the state lives until the
 * last of them is done.
 */
#include "platform/linux/page_flush.h"

#include <fmt/format.h>

#include <memory>
#include <string>

#include "core/log.h"
#include "core/owned.h"
#include "platform/linux/gobject_ptr.h"

namespace vorn::gtk {

namespace {

struct Flush {
  std::function<void()> done;
  std::size_t waiting = 0;
  SourceId deadline;

  // Exchanging `done` for null makes only the first call proceed; later answers or the deadline
  // find it empty.
  void finish() {
    if (!done) return;
    deadline.reset();
    auto proceed = std::exchange(done, nullptr);
    proceed();
  }
};
using FlushRef = std::shared_ptr<Flush>;

void on_page_answered(GObject* view, GAsyncResult* result, gpointer data) {
  // Takes back the reference handed over as user data, so it is freed on every path, including a
  // throw.
  std::unique_ptr<FlushRef> flush(static_cast<FlushRef*>(data));
  try {
    GError* raw = nullptr;
    Owned<JSCValue, g_object_unref> value(
        webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &raw));
    Owned<GError, g_error_free> error(raw);
    if (error) log::app()->warn("quit: a page could not store what it still owed: {}", error->message);
    if (--(*flush)->waiting == 0) (*flush)->finish();
  } catch (...) {
    log::app()->error("quit: a page's answer could not be taken");
  }
}

gboolean on_deadline(gpointer data) {
  auto& flush = *static_cast<FlushRef*>(data);
  log::app()->warn("quit: {} page(s) had not answered in time", flush->waiting);
  // The source ends by returning G_SOURCE_REMOVE, so it is marked ended before finish resets it.
  flush->deadline.ended();
  flush->finish();
  return G_SOURCE_REMOVE;
}

}  // namespace

void flush_pages(const std::vector<WebKitWebView*>& views, std::chrono::milliseconds limit,
                 std::function<void()> done) {
  auto flush = std::make_shared<Flush>();
  flush->done = std::move(done);
  // With two views, waiting starts at 3: two answers bring it to 1, and the idle step brings it to
  // 0.
  flush->waiting = views.size() + 1;  // one more for the step below, so no answer finishes it early
  const auto body =
      fmt::format("return typeof window.{0} === 'function' ? await window.{0}() : null;", kPageFlushFunction);
  for (auto* view : views)
    webkit_web_view_call_async_javascript_function(view, body.c_str(), static_cast<gssize>(body.size()), nullptr,
                                                   nullptr, nullptr, nullptr, &on_page_answered, new FlushRef(flush));
  // The timer's destroy function frees its reference, whether the timer fires or is reset.
  flush->deadline =
      SourceId(g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(limit.count()), &on_deadline,
                                  new FlushRef(flush), [](gpointer data) { delete static_cast<FlushRef*>(data); }));
  // Finished from the loop even when there was no page at all, as promised.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto& ref = *static_cast<FlushRef*>(data);
        // This decrement balances the extra count; with no views it alone reaches zero.
        if (--ref->waiting == 0) ref->finish();
        return G_SOURCE_REMOVE;
      },
      new FlushRef(flush), [](gpointer data) { delete static_cast<FlushRef*>(data); });
}

}  // namespace vorn::gtk
