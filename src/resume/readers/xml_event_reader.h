#pragma once
// A small XML pull reader over text held in memory. It reports markup as written (names keep their
// prefix, namespaces are not resolved), checks that each end tag closes the innermost open element,
// never loads a DTD or expands entities (text comes back raw, see xml_unescape) and bounds nesting.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace vorn {

enum class XmlEventKind { start, end, empty, text, cdata, comment, declaration, processing_instruction, doctype, eof };

struct XmlEvent {
  XmlEventKind kind = XmlEventKind::eof;
  std::string_view value;  // the element name for tags, the raw content otherwise
};

class XmlEventReader {
 public:
  XmlEventReader(std::string_view xml, std::size_t max_depth);

  // Errors read "syntax error: …" (markup not closed before the end, an unknown "<!" form) or
  // "ill-formed document: …" (mismatched or unmatched end tags, nesting beyond the bound).
  [[nodiscard]] Result<XmlEvent> next();

 private:
  Result<XmlEvent> markup();
  Result<XmlEvent> end_tag();
  Result<XmlEvent> bang();
  Result<XmlEvent> start_tag();
  Result<XmlEvent> until(std::string_view close, std::size_t skip, XmlEventKind kind, const char* what);

  std::string_view xml_;
  std::size_t pos_ = 0;
  std::size_t max_depth_;
  std::vector<std::string_view> open_;
};

}  // namespace vorn
