#pragma once
// The text of a PDF held in memory, page after page, and the thumbnail of its first page.
#include <cstdint>
#include <span>

#include "core/result.h"
#include "resume/readers/pdf_engine.h"
#include "resume/readers/pdf_reader.h"

namespace vorn {

// Errors: "Couldn't open this PDF: {}".
[[nodiscard]] Result<PdfImport> extract_pdf(PdfEngine& engine, std::span<const std::uint8_t> bytes);

}  // namespace vorn
