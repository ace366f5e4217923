/*
 * Reads the text once with a cursor: next returns the run before the next `<` as text, or hands
 * the markup to markup(), which picks end_tag, bang, start_tag or until from the opening
 * characters. Every event's value is a view into the input, so events stay valid only as long as
 * that text does. open_ is a stack of start-tag names: start_tag pushes and end_tag pops, which is
 * how a close is matched against the innermost element and how depth is bounded.
 */
#include "resume/readers/xml_event_reader.h"

#include <fmt/format.h>

namespace vorn {
namespace {

// Only the four XML whitespace characters count; a form feed or any other control byte is part of
// a name.
bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Case is folded by setting bit 0x20 on both sides, so `<!doctype` and `<!DocType` match the
// prefix `<!DOCTYPE`.
bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if ((s[i] | 0x20) != (prefix[i] | 0x20)) return false;
  return true;
}

// Used on end-tag names, so `</a  >` closes `<a>`.
std::string_view trim_end(std::string_view s) {
  while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

XmlEventReader::XmlEventReader(std::string_view xml, std::size_t max_depth) : xml_(xml), max_depth_(max_depth) {
  // A leading UTF-8 byte-order mark is skipped rather than reported as text.
  if (xml_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
}

Result<XmlEvent> XmlEventReader::next() {
  // Reaching the end yields eof even while elements are still open in open_.
  if (pos_ >= xml_.size()) return XmlEvent{XmlEventKind::eof, {}};
  if (xml_[pos_] == '<') return markup();
  // Text runs to the next `<` or the end and comes back raw, so `a &amp; b` keeps its reference.
  // The run is never empty, because the cursor is not on `<` here.
  std::size_t end = xml_.find('<', pos_);
  if (end == std::string_view::npos) end = xml_.size();
  XmlEvent text{XmlEventKind::text, xml_.substr(pos_, end - pos_)};
  pos_ = end;
  return text;
}

Result<XmlEvent> XmlEventReader::markup() {
  std::string_view rest = xml_.substr(pos_);
  // `</` and `<!` are tested before `<?`, and anything else after `<` is read as a start tag.
  if (rest.starts_with("</")) return end_tag();
  if (rest.starts_with("<!")) return bang();
  if (rest.starts_with("<?")) {
    auto kind = XmlEventKind::processing_instruction;
    // Only `<?xml` followed by whitespace, `?>` or the end of input is the declaration, so
    // `<?xml-stylesheet …?>` stays a processing instruction.
    if (rest.starts_with("<?xml") && (rest.size() == 5 || is_space(rest[5]) || rest.substr(5).starts_with("?>")))
      kind = XmlEventKind::declaration;
    return until("?>", 2, kind, "processing instruction or xml declaration not closed: `?>`");
  }
  return start_tag();
}

Result<XmlEvent> XmlEventReader::until(std::string_view close, std::size_t skip, XmlEventKind kind, const char* what) {
  // The search starts after the opener so the two cannot overlap: in `<!-->` the `-->` beginning
  // at the third byte is not taken as the close, and the comment fails as not closed. For `<!-- c
  // -->` the value is ` c `.
  std::size_t end = xml_.find(close, pos_ + skip);
  if (end == std::string_view::npos) return fail(fmt::format("syntax error: {} not found before end of input", what));
  XmlEvent event{kind, xml_.substr(pos_ + skip, end - pos_ - skip)};
  pos_ = end + close.size();
  return event;
}

Result<XmlEvent> XmlEventReader::end_tag() {
  // The first `>` ends an end tag; quotes are not tracked here.
  std::size_t end = xml_.find('>', pos_);
  if (end == std::string_view::npos) return fail("syntax error: tag not closed: `>` not found before end of input");
  // The name is matched byte for byte against the innermost open name, prefix included.
  std::string_view name = trim_end(xml_.substr(pos_ + 2, end - pos_ - 2));
  if (open_.empty())
    return fail(fmt::format("ill-formed document: close tag `</{}>` does not match any open tag", name));
  if (open_.back() != name)
    return fail(fmt::format("ill-formed document: expected `</{}>`, but `</{}>` was found", open_.back(), name));
  open_.pop_back();
  pos_ = end + 1;
  return XmlEvent{XmlEventKind::end, name};
}

Result<XmlEvent> XmlEventReader::bang() {
  std::string_view rest = xml_.substr(pos_);
  if (rest.starts_with("<!--")) return until("-->", 4, XmlEventKind::comment, "comment not closed: `-->`");
  if (rest.starts_with("<![CDATA[")) return until("]]>", 9, XmlEventKind::cdata, "CDATA not closed: `]]>`");
  if (!starts_with_ignoring_case(rest, "<!DOCTYPE")) {
    if (rest.size() < 9) return fail("syntax error: unclosed `<!`: markup not closed before end of input");
    return fail("syntax error: unrecognized symbol after `<!`: expected a comment, CDATA or DOCTYPE");
  }
  // The internal subset may hold markup and quoted `>` of its own: the declaration ends at the `>`
  // that balances it.
  std::size_t depth = 0;
  // quote holds the quote character that opened the current quoted run; `<` and `>` inside it
  // leave depth alone.
  char quote = 0;
  // For `<!DOCTYPE a [<!ENTITY e "x>">]>`, the `<` of ENTITY raises depth to 1. The quoted `>` is
  // skipped, and the next `>` brings depth back to 0. The last `>` then ends the declaration, with
  // the value ` a [<!ENTITY e "x>">]`.
  for (std::size_t i = pos_ + 1; i < xml_.size(); ++i) {
    if (quote) {
      if (xml_[i] == quote) quote = 0;
    } else if (xml_[i] == '"' || xml_[i] == '\'') {
      quote = xml_[i];
    } else if (xml_[i] == '<') {
      ++depth;
    } else if (xml_[i] == '>') {
      if (depth == 0) {
        XmlEvent event{XmlEventKind::doctype, xml_.substr(pos_ + 9, i - pos_ - 9)};
        pos_ = i + 1;
        return event;
      }
      --depth;
    }
  }
  return fail("syntax error: DOCTYPE not closed: `>` not found before end of input");
}

Result<XmlEvent> XmlEventReader::start_tag() {
  // Attribute values may hold `>`, so the tag ends at the first `>` outside quotes.
  char quote = 0;
  std::size_t end = pos_ + 1;
  for (; end < xml_.size(); ++end) {
    char c = xml_[end];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  if (end >= xml_.size()) return fail("syntax error: tag not closed: `>` not found before end of input");
  std::string_view content = xml_.substr(pos_ + 1, end - pos_ - 1);
  // A trailing `/` marks an empty element. `<a />` works too, because the name stops at the first
  // space.
  bool empty = content.ends_with('/');
  if (empty) content.remove_suffix(1);
  // The name runs to the first whitespace; attributes are neither parsed nor returned.
  std::size_t name_end = 0;
  while (name_end < content.size() && !is_space(content[name_end])) ++name_end;
  std::string_view name = content.substr(0, name_end);
  pos_ = end + 1;
  // Empty elements do not touch open_, so they count neither toward depth nor toward end-tag
  // matching.
  if (empty) return XmlEvent{XmlEventKind::empty, name};
  // With max_depth 2, `<a><b><c>` fails at `<c>` while two names are open.
  if (open_.size() >= max_depth_)
    return fail(fmt::format("ill-formed document: elements nested deeper than {} levels", max_depth_));
  open_.push_back(name);
  return XmlEvent{XmlEventKind::start, name};
}

}  // namespace vorn
