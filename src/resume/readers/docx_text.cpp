/*
 * Takes word/document.xml out of the ZIP archive under a cap on its decompressed size and refuses
 * it unless it is valid UTF-8. It then streams its XML events, keeping only text and paragraph
 * ends.
 */
#include "resume/readers/docx_text.h"

#include "core/utf8.h"
#include "resume/readers/xml_event_reader.h"
#include "resume/readers/xml_unescape.h"
#include "resume/readers/zip_archive.h"

namespace vorn {

Result<std::string> extract_docx_text(std::span<const std::uint8_t> bytes, DocxLimits limits) {
  auto archive = VORN_TRY(ZipArchive::open(bytes));
  auto entry = archive.open_entry("word/document.xml");
  if (!entry) return fail(kDocxMissingDocument);
  std::string xml = VORN_TRY(ZipArchive::read(*entry, limits.max_document_bytes));
  if (!utf8::is_valid(xml)) return fail("stream did not contain valid UTF-8");
  return document_xml_text(xml, limits.max_depth);
}

Result<std::string> document_xml_text(std::string_view xml, std::size_t max_depth) {
  XmlEventReader reader(xml, max_depth);
  std::string text;
  for (;;) {
    // Events other than text, end and eof fall to default and add nothing.
    XmlEvent event = VORN_TRY(reader.next());
    switch (event.kind) {
      case XmlEventKind::text:
        VORN_TRY_VOID(xml_unescape(event.value, text));
        break;
      case XmlEventKind::end:
        // Only the end of a w:p adds a line feed, so text nodes within one paragraph join with no
        // separator: "Jo" and "hn" give "John".
        if (event.value == "w:p") text.push_back('\n');
        break;
      case XmlEventKind::eof:
        return text;
      default:
        break;
    }
  }
}

}  // namespace vorn
