#pragma once
// The text of a PDF held in memory, page after page, and the thumbnail of its first page.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/result.h"
#include "resume/readers/pdf_engine.h"

namespace vorn {

inline constexpr const char* kPdfEngineUnavailable = "Couldn't load the PDF engine.";

struct PdfImport {
  std::string text;  // each page's text followed by one line feed
  std::optional<std::vector<std::uint8_t>> thumbnail;
};

// Loads the engine on first use. Errors: kPdfEngineUnavailable, "Couldn't open this PDF: {}".
[[nodiscard]] Result<PdfImport> extract_pdf(PdfEngineSlot& slot, std::span<const std::uint8_t> bytes);

}  // namespace vorn
