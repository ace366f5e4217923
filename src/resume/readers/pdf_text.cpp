#include "resume/readers/pdf_text.h"

#include <fmt/format.h>

#include "resume/readers/pdf_thumbnail.h"

namespace vorn {

Result<PdfImport> extract_pdf(PdfEngine& engine, std::span<const std::uint8_t> bytes) {
  auto doc = engine.open(bytes);
  if (!doc) return fail(fmt::format("Couldn't open this PDF: {}", doc.error()));

  PdfImport result;
  // A page that cannot be loaded ends the text: later pages are not read.
  for (int i = 0; i < (*doc)->page_count(); ++i) {
    auto page = (*doc)->page_text(i);
    if (!page) break;
    result.text += *page;
    result.text += '\n';
  }
  result.thumbnail = render_thumbnail(**doc);
  return result;
}

}  // namespace vorn
