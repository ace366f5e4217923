#pragma once
// The raw text of a Word (.docx) file held in memory: every text node of "word/document.xml" in
// document order, references resolved, a line feed at each end of a "w:p" paragraph.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace vorn {

inline constexpr const char* kDocxMissingDocument =
    "This .docx file is missing word/document.xml — is it a real Word document?";

struct DocxLimits {
  std::size_t max_document_bytes = std::size_t{128} << 20;  // decompressed word/document.xml
  std::size_t max_depth = 4096;                             // element nesting
};

[[nodiscard]] Result<std::string> extract_docx_text(std::span<const std::uint8_t> bytes, DocxLimits limits = {});

// The text of the WordprocessingML of word/document.xml, already checked to be UTF-8.
[[nodiscard]] Result<std::string> document_xml_text(std::string_view xml, std::size_t max_depth);

}  // namespace vorn
