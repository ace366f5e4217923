#include "resume/resume_commands.h"

#include "platform/dialog_paths.h"
#include "resume/resume_store.h"

namespace vorn {
namespace {

// Pages may only name files that the user picked in our own dialog in this process.
Result<ExtractedDocument> import_picked_file(App& app, const CommandCall& call) {
  auto path = VORN_TRY(Args(call).get<std::string>("filePath"));
  auto* dialog = app.state.get<DialogPaths>();
  if (!dialog || !dialog->was_returned(path)) return fail(kPathNotFromDialog);
  return extract_document_text(app, path);
}

Result<Json> upload_resume(App& app, const CommandCall& call) {
  ResumeDb* db = VORN_TRY(store_state<ResumeDb>(app));
  auto doc = VORN_TRY(import_picked_file(app, call));
  return store_resume(*db, doc);
}

Result<Json> get_resume_status(App& app, const CommandCall&) {
  ResumeDb* db = VORN_TRY(store_state<ResumeDb>(app));
  return resume_status(*db);
}

Result<Json> get_resume_context(App& app, const CommandCall&) {
  ResumeDb* db = VORN_TRY(store_state<ResumeDb>(app));
  auto text = load_resume_context(*db);
  return text ? Json(*text) : Json(nullptr);
}

Result<Json> clear_resume(App& app, const CommandCall&) {
  ResumeDb* db = VORN_TRY(store_state<ResumeDb>(app));
  VORN_TRY_VOID(delete_resume(*db));
  return Json(nullptr);
}

Result<Json> upload_context_attachment(App& app, const CommandCall& call) {
  ResumeDb* db = VORN_TRY(store_state<ResumeDb>(app));
  auto doc = VORN_TRY(import_picked_file(app, call));
  return store_context_attachment(*db, doc);
}

Result<Json> get_context_attachments(App& app, const CommandCall&) {
  ResumeDb* db = VORN_TRY(store_state<ResumeDb>(app));
  return context_attachments(*db);
}

Result<Json> clear_context_attachment(App& app, const CommandCall& call) {
  ResumeDb* db = VORN_TRY(store_state<ResumeDb>(app));
  auto id = VORN_TRY(Args(call).get<std::int64_t>("attachmentId"));
  VORN_TRY_VOID(delete_context_attachment(*db, id));
  return Json(nullptr);
}

}  // namespace

void register_resume_commands(Dispatcher& dispatcher) {
  dispatcher.bind("upload_resume", upload_resume);
  dispatcher.bind("get_resume_status", get_resume_status);
  dispatcher.bind("get_resume_context", get_resume_context);
  dispatcher.bind("clear_resume", clear_resume);
  dispatcher.bind("upload_context_attachment", upload_context_attachment);
  dispatcher.bind("get_context_attachments", get_context_attachments);
  dispatcher.bind("clear_context_attachment", clear_context_attachment);
}

}  // namespace vorn
