/*
 * Binds six commands to one LiveSession's listen-context store and session record. An update is
 * first merged under the store lock, and that lock is released before apply_to_session takes the
 * record lock to set the reply budget. If a websocket sender exists, it also queues a
 * session.update carrying rebuilt instructions. set_listen_context and clear_listen_context change
 * only the store and leave the session's budget and instructions as they were.
 */
#include "realtime/listening/listen_context_commands.h"

#include "core/dispatcher.h"
#include "realtime/client_messages.h"
#include "realtime/listening/answer_instructions.h"
#include "realtime/listening/listen_context_merge.h"
#include "resume/resume_store.h"

namespace vorn {
namespace {

// Returns a copy of the merged value so the caller can act on the session after the store guard is
// gone.
Result<ListenContext> store_merged(LiveSession& live, const ListenContext& update) {
  auto stored = VORN_TRY(live.listen_context.lock());
  *stored = merge_listen_context(*stored, update);
  return **stored;
}

// The session side of an update: the budget always, a fresh session.update only while live. The
// store's lock is already released here; the two are never held together.
Status apply_to_session(LiveSession& live, ResumeDb& resume, const ListenContext& context) {
  auto session = VORN_TRY(live.record->lock());
  session->reply_token_budget = reply_budget_for(context);
  if (!session->ws_sender) return {};
  // A context with no language is sent as "auto".
  std::string language = context.language.value_or("auto");
  std::optional<std::string> cv_text;
  // CV text is loaded only for meeting or interview mode; general or absent mode gets no CV line.
  if (context.mode == "meeting" || context.mode == "interview") cv_text = load_resume_context(resume);
  std::string instructions = build_answer_instructions(context, cv_text);
  // A writer that has ended drops the message; the update itself still stands.
  (void)session->ws_sender->put(OutgoingMessage::text_message(session_update_message(language, instructions)));
  return {};
}

Result<Json> set_command(LiveSession& live, App&, const CommandCall& call) {
  // A context that fails to read returns the error before the store is touched.
  auto update = VORN_TRY(Args(call).get<ListenContext>("context"));
  VORN_TRY(store_merged(live, update));
  return Json(nullptr);
}

Result<Json> get_command(LiveSession& live, App&, const CommandCall&) {
  auto stored = VORN_TRY(live.listen_context.lock());
  if (!*stored) return Json(nullptr);
  return to_json(**stored);
}

Result<Json> clear_command(LiveSession& live, App&, const CommandCall&) {
  auto stored = VORN_TRY(live.listen_context.lock());
  stored->reset();
  return Json(nullptr);
}

Result<Json> update_command(LiveSession& live, ResumeDb& resume, const CommandCall& call) {
  auto update = VORN_TRY(Args(call).get<ListenContext>("context"));
  return null_reply(update_listen_context(live, resume, update));
}

Result<Json> language_command(LiveSession& live, ResumeDb& resume, const CommandCall& call) {
  auto language = VORN_TRY(Args(call).get<std::string>("language"));
  return null_reply(set_preferred_language(live, resume, language));
}

Result<Json> recent_transcript_command(LiveSession& live, App&, const CommandCall&) {
  auto session = VORN_TRY(live.record->lock());
  return Json(session->recent_transcript);
}

}  // namespace

Status update_listen_context(LiveSession& live, ResumeDb& resume, const ListenContext& update) {
  auto merged = VORN_TRY(store_merged(live, update));
  return apply_to_session(live, resume, merged);
}

// Writes the context directly instead of merging, because a merge cannot clear a field: an absent
// field leaves the stored one unchanged. With nothing stored it creates a context, so
// get_listen_context then returns an object whose other fields are all null.
Status set_preferred_language(LiveSession& live, ResumeDb& resume, const std::string& language) {
  ListenContext context;
  {
    auto stored = VORN_TRY(live.listen_context.lock());
    context = stored->value_or(ListenContext{});
    if (language.empty() || language == "auto")
      context.language.reset();
    else
      context.language = language;
    *stored = context;
  }
  return apply_to_session(live, resume, context);
}

void register_listen_context_commands(Dispatcher& dispatcher, LiveSession& live, ResumeDb& resume) {
  dispatcher.bind("set_listen_context", over(live, set_command));
  dispatcher.bind("get_listen_context", over(live, get_command));
  dispatcher.bind("clear_listen_context", over(live, clear_command));
  // The lambdas capture live and resume by reference, so both must outlive every dispatch of these
  // commands.
  dispatcher.bind("update_listen_context",
                  [&live, &resume](App&, const CommandCall& call) { return update_command(live, resume, call); });
  dispatcher.bind("set_preferred_language",
                  [&live, &resume](App&, const CommandCall& call) { return language_command(live, resume, call); });
  dispatcher.bind("get_recent_transcript", over(live, recent_transcript_command));
}

}  // namespace vorn
