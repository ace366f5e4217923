#pragma once
// The CV and context-document commands.
#include "core/dispatcher.h"
#include "platform/dialog_paths.h"
#include "resume/readers/pdf_reader.h"
#include "stores/store_state.h"

namespace vorn {

inline constexpr const char* kPathNotFromDialog =
    "That file was not chosen in the app's file dialog; please pick it again.";

// What the commands work on: resume.db and the clock of the stores, the paths the user picked in the
// app's own dialog, and the PDF reader.
struct ResumeSources {
  LocalStores& stores;
  const DialogPaths& dialog;
  PdfReader& pdf;
};

// upload_resume, get_resume_status, get_resume_context, clear_resume, upload_context_attachment,
// get_context_attachments, clear_context_attachment.
void register_resume_commands(Dispatcher& dispatcher, ResumeSources sources);

}  // namespace vorn
