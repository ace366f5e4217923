#pragma once
// Import of a PDF or Word file as plain text, with a thumbnail of a PDF's first page.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"
#include "resume/readers/pdf_reader.h"
#include "stores/wall_clock.h"

namespace vorn {

inline constexpr const char* kNoTextInDocument =
    "Couldn't find any text in that file — it may be a scanned image without a text layer.";

struct ExtractedDocument {
  std::string fileName;
  std::string content;                                 // trimmed, never empty
  std::optional<std::vector<std::uint8_t>> thumbnail;  // PNG; PDF only
  std::int64_t updatedAt = 0;                          // milliseconds since the Unix epoch
};

// Reads the file at `path` and imports it by its extension ("pdf" or "docx", any letter case), reading
// a PDF through `pdf` and stamping the import with `clock`.
[[nodiscard]] Result<ExtractedDocument> extract_document_text(PdfReader& pdf, const WallClock& clock,
                                                              const std::string& path);

// "data:image/png;base64,…" for PNG bytes; none for none.
std::optional<std::string> thumbnail_data_url(std::optional<std::vector<std::uint8_t>> png);

}  // namespace vorn
