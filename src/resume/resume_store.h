#pragma once
// The CV and the context documents in resume.db, and the prompt text live listening gets from them.
#include <cstdint>
#include <optional>
#include <string>

#include "core/json.h"
#include "core/result.h"
#include "resume/extracted_document.h"
#include "stores/store_state.h"

namespace vorn {

// ResumeInfo of the stored CV: {"fileName", "updatedAt", "thumbnail"}.
[[nodiscard]] Result<Json> store_resume(ResumeDb& db, const ExtractedDocument& doc);
[[nodiscard]] Result<Json> resume_status(ResumeDb& db);  // null when no CV is stored
[[nodiscard]] Status delete_resume(ResumeDb& db);

// ContextAttachment: {"id", "fileName", "updatedAt", "thumbnail"}.
[[nodiscard]] Result<Json> store_context_attachment(ResumeDb& db, const ExtractedDocument& doc);
[[nodiscard]] Result<Json> context_attachments(ResumeDb& db);  // in ascending id
[[nodiscard]] Status delete_context_attachment(ResumeDb& db, std::int64_t id);

// "User's CV/resume:\n{}" then "Additional context document ({}):\n{}" per document, joined by "\n\n";
// none when nothing is stored. Never fails: a failed read counts as nothing stored for its part.
std::optional<std::string> load_resume_context(ResumeDb& db);

}  // namespace vorn
