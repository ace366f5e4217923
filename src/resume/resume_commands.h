#pragma once
#include "core/dispatcher.h"

namespace vorn {

inline constexpr const char* kPathNotFromDialog =
    "That file was not chosen in the app's file dialog; please pick it again.";

// upload_resume, get_resume_status, get_resume_context, clear_resume, upload_context_attachment,
// get_context_attachments, clear_context_attachment.
void register_resume_commands(Dispatcher& dispatcher);

}  // namespace vorn
