#include "resume/readers/pdf_text.h"

#include <fmt/format.h>

#include "resume/readers/control_characters.h"
#include "resume/readers/pdf_thumbnail.h"

namespace vorn {

Result<PdfImport> extract_pdf(PdfEngine& engine, std::span<const std::uint8_t> bytes) {
  auto doc = engine.open(bytes);
  if (!doc) return fail(fmt::format("Couldn't open this PDF: {}", doc.error()));

  PdfImport result;
  std::string text;
  // A page that cannot be loaded ends the text: later pages are not read.
  for (int i = 0; i < (*doc)->page_count(); ++i) {
    auto page = (*doc)->page(i);
    if (!page) break;
    text += page->text();
    text += '\n';
    // The first page's one load gives its text and the thumbnail.
    if (i == 0) result.thumbnail = render_thumbnail(*page);
  }
  result.text = without_control_characters(text);
  return result;
}

}  // namespace vorn
