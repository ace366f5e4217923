// The Word reader: the input as a whole .docx, and as the XML of word/document.xml.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/utf8.h"
#include "resume/readers/docx_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  (void)vorn::extract_docx_text({data, size}, {.max_document_bytes = 1 << 20, .max_depth = 256});
  std::string_view xml(reinterpret_cast<const char*>(data), size);
  if (vorn::utf8::is_valid(xml)) (void)vorn::document_xml_text(xml, 256);
  return 0;
}
