/*
 * Turns a PDF or DOCX file into an ExtractedDocument. It reads the bytes, chooses the reader by
 * extension, trims the text in place, rejects a text that is empty after trimming, and stamps the
 * current time from the clock.
 */
#include "resume/extracted_document.h"

#include <fmt/format.h>

#include "core/base64.h"
#include "core/utf8.h"
#include "resume/readers/document_file.h"
#include "resume/readers/docx_text.h"
#include "resume/readers/pdf_reader.h"

namespace vorn {
Result<ExtractedDocument> extract_document_text(PdfReader& pdf_reader, const WallClock& clock,
                                                const std::string& path) {
  DocumentName name = document_name(path);
  ExtractedDocument doc{std::move(name.file_name), {}, std::nullopt, 0};
  {
    // The file's bytes go before the text is trimmed.
    auto bytes = VORN_TRY(read_document_file(path));
    // The comparison is exact, so any extension other than these two gets the unsupported-type
    // error.
    if (name.extension == "docx") {
      doc.content = VORN_TRY(extract_docx_text(bytes));
    } else if (name.extension == "pdf") {
      PdfImport pdf = VORN_TRY(pdf_reader.read(bytes));
      doc.content = std::move(pdf.text);
      doc.thumbnail = std::move(pdf.thumbnail);
    } else {
      return fail(
          fmt::format("Unsupported file type \".{}\" — please upload a PDF or Word (.docx) document.", name.extension));
    }
  }
  // Trimmed in place: the text may be megabytes.
  std::string_view kept = utf8::trim(doc.content);
  // The view points into content. Example: "  hi \n" keeps "hi" with start 2; erasing the tail
  // first ("  hi") leaves start valid, and erasing the head then gives "hi".
  std::size_t start = static_cast<std::size_t>(kept.data() - doc.content.data());
  doc.content.erase(start + kept.size()).erase(0, start);
  // A file that is only whitespace fails here as well.
  if (doc.content.empty()) return fail(kNoTextInDocument);
  doc.updatedAt = VORN_TRY(now_ms(clock));
  return doc;
}

std::optional<std::string> thumbnail_data_url(std::optional<std::vector<std::uint8_t>> png) {
  if (!png) return std::nullopt;
  return "data:image/png;base64," + base64_of(*png);
}

}  // namespace vorn
