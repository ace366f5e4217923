#include "resume/resume_commands.h"

#include <malloc.h>

#include "resume/resume_store.h"

namespace vorn {
namespace {

using ResumeFn = Result<Json> (*)(const ResumeSources&, const CommandCall&);

// Pages may only name files that the user picked in our own dialog in this process.
Result<ExtractedDocument> import_picked_file(const ResumeSources& sources, const CommandCall& call) {
  auto path = VORN_TRY(Args(call).get<std::string>("filePath"));
  auto file = sources.dialog.picked_file(path);
  if (!file) return fail(kPathNotFromDialog);
  return extract_document_text(sources.pdf, sources.stores.clock, *file);
}

// An import's buffers (the file, the reader's reply, a Word file's XML, the text) are megabytes each.
// The runtime keeps blocks that large out of the allocator's arenas (core/runtime.cpp); the smaller
// ones an import leaves free in the arena of the thread that ran it go back to the system once the
// import and its document are gone.
Result<Json> import_and_store(const ResumeSources& sources, const CommandCall& call,
                              Result<Json> (*store)(ResumeDb&, const ExtractedDocument&)) {
  auto stored = [&]() -> Result<Json> {
    auto doc = VORN_TRY(import_picked_file(sources, call));
    return store(sources.stores.resume, doc);
  }();
  ::malloc_trim(0);
  return stored;
}

Result<Json> upload_resume(const ResumeSources& sources, const CommandCall& call) {
  return import_and_store(sources, call, store_resume);
}

Result<Json> get_resume_status(const ResumeSources& sources, const CommandCall&) {
  return resume_status(sources.stores.resume);
}

Result<Json> get_resume_context(const ResumeSources& sources, const CommandCall&) {
  auto text = load_resume_context(sources.stores.resume);
  return text ? Json(*text) : Json(nullptr);
}

Result<Json> clear_resume(const ResumeSources& sources, const CommandCall&) {
  VORN_TRY_VOID(delete_resume(sources.stores.resume));
  return Json(nullptr);
}

Result<Json> upload_context_attachment(const ResumeSources& sources, const CommandCall& call) {
  return import_and_store(sources, call, store_context_attachment);
}

Result<Json> get_context_attachments(const ResumeSources& sources, const CommandCall&) {
  return context_attachments(sources.stores.resume);
}

Result<Json> clear_context_attachment(const ResumeSources& sources, const CommandCall& call) {
  auto id = VORN_TRY(Args(call).get<std::int64_t>("attachmentId"));
  VORN_TRY_VOID(delete_context_attachment(sources.stores.resume, id));
  return Json(nullptr);
}

}  // namespace

void register_resume_commands(Dispatcher& dispatcher, ResumeSources sources) {
  auto bind = [&](std::string_view name, ResumeFn body) {
    dispatcher.bind(name, [sources, body](App&, const CommandCall& call) { return body(sources, call); });
  };
  bind("upload_resume", upload_resume);
  bind("get_resume_status", get_resume_status);
  bind("get_resume_context", get_resume_context);
  bind("clear_resume", clear_resume);
  bind("upload_context_attachment", upload_context_attachment);
  bind("get_context_attachments", get_context_attachments);
  bind("clear_context_attachment", clear_context_attachment);
}

}  // namespace vorn
