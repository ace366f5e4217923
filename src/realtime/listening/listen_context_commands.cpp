#include "realtime/listening/listen_context_commands.h"

#include "core/dispatcher.h"
#include "realtime/client_messages.h"
#include "realtime/listening/answer_instructions.h"
#include "realtime/listening/listen_context_merge.h"
#include "realtime/session_lifecycle.h"
#include "resume/resume_store.h"

namespace vorn {
namespace {

Result<ListenContext> store_merged(App& app, const ListenContext& update) {
  auto stored = VORN_TRY(listen_context_store_of(app)->lock());
  *stored = merge_listen_context(*stored, update);
  return **stored;
}

// The session side of an update: the budget always, a fresh session.update only while live. The
// store's lock is already released here; the two are never held together.
Status apply_to_session(App& app, ResumeDb& resume, const ListenContext& context) {
  auto session = VORN_TRY(realtime_session_of(app)->lock());
  session->reply_token_budget = reply_budget_for(context);
  if (!session->ws_sender) return {};
  std::string language = context.language.value_or("auto");
  std::optional<std::string> cv_text;
  if (context.mode == "meeting" || context.mode == "interview") cv_text = load_resume_context(resume);
  std::string instructions = build_answer_instructions(context, cv_text);
  // A writer that has ended drops the message; the update itself still stands.
  (void)session->ws_sender->put(OutgoingMessage::text_message(session_update_message(language, instructions)));
  return {};
}

Result<Json> set_command(App& app, const CommandCall& call) {
  auto update = VORN_TRY(Args(call).get<ListenContext>("context"));
  VORN_TRY(store_merged(app, update));
  return Json(nullptr);
}

Result<Json> get_command(App& app, const CommandCall&) {
  auto stored = VORN_TRY(listen_context_store_of(app)->lock());
  if (!*stored) return Json(nullptr);
  return to_json(**stored);
}

Result<Json> clear_command(App& app, const CommandCall&) {
  auto stored = VORN_TRY(listen_context_store_of(app)->lock());
  stored->reset();
  return Json(nullptr);
}

Result<Json> update_command(ResumeDb& resume, App& app, const CommandCall& call) {
  auto update = VORN_TRY(Args(call).get<ListenContext>("context"));
  return null_reply(update_listen_context(app, resume, update));
}

Result<Json> language_command(ResumeDb& resume, App& app, const CommandCall& call) {
  auto language = VORN_TRY(Args(call).get<std::string>("language"));
  return null_reply(set_preferred_language(app, resume, language));
}

Result<Json> recent_transcript_command(App& app, const CommandCall&) {
  auto session = VORN_TRY(realtime_session_of(app)->lock());
  return Json(session->recent_transcript);
}

}  // namespace

Status update_listen_context(App& app, ResumeDb& resume, const ListenContext& update) {
  auto merged = VORN_TRY(store_merged(app, update));
  return apply_to_session(app, resume, merged);
}

Status set_preferred_language(App& app, ResumeDb& resume, const std::string& language) {
  ListenContext context;
  {
    auto stored = VORN_TRY(listen_context_store_of(app)->lock());
    context = stored->value_or(ListenContext{});
    if (language.empty() || language == "auto")
      context.language.reset();
    else
      context.language = language;
    *stored = context;
  }
  return apply_to_session(app, resume, context);
}

void register_listen_context_commands(Dispatcher& dispatcher, ResumeDb& resume) {
  dispatcher.bind("set_listen_context", set_command);
  dispatcher.bind("get_listen_context", get_command);
  dispatcher.bind("clear_listen_context", clear_command);
  dispatcher.bind("update_listen_context", over(resume, update_command));
  dispatcher.bind("set_preferred_language", over(resume, language_command));
  dispatcher.bind("get_recent_transcript", recent_transcript_command);
}

}  // namespace vorn
