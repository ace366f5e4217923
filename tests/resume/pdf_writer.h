#pragma once
// A small PDF writer for fixtures: pages of a given size with lines of text in the built-in Helvetica,
// or with only an image. Offsets in the cross-reference table are exact.
#include <fmt/format.h>

#include <string>
#include <vector>

namespace vorn::test {

struct PdfPage {
  double width = 595;
  double height = 842;
  std::vector<std::string> lines;  // plain ASCII; each drawn on its own line
  bool image_only = false;         // a grey image filling the page instead of text
  int rotate = 0;                  // the page's /Rotate
  std::string fill;                // "r g b" of a rectangle drawn over the page's lower-left quarter
  bool turned_text = false;        // the lines run upwards, a quarter turn anticlockwise
};

inline std::string escape_pdf_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

// The objects numbered from 1, with an exact cross-reference table.
inline std::string pdf_of_objects(const std::vector<std::string>& objects) {
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(pdf.size());
    pdf += fmt::format("{} 0 obj\n{}\nendobj\n", i + 1, objects[i]);
  }
  std::size_t xref = pdf.size();
  pdf += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
  for (auto offset : offsets) pdf += fmt::format("{:010} 00000 n \n", offset);
  pdf += fmt::format("trailer\n<< /Size {} /Root 1 0 R >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, xref);
  return pdf;
}

inline std::string write_pdf(const std::vector<PdfPage>& pages) {
  std::vector<std::string> objects;  // object i + 1
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("");  // pages, filled in below
  objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>");
  std::string kids;
  for (const auto& page : pages) {
    std::string content;
    std::string resources = "/Font << /F1 3 0 R >>";
    if (page.image_only) {
      int image = static_cast<int>(objects.size()) + 1;
      objects.push_back(
          fmt::format("<< /Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray "
                      "/BitsPerComponent 8 /Length 4 >>\nstream\n\x40\x80\xc0\xff\nendstream"));
      resources += fmt::format(" /XObject << /Im1 {} 0 R >>", image);
      content = fmt::format("q {} 0 0 {} 0 0 cm /Im1 Do Q", page.width, page.height);
    } else if (!page.lines.empty()) {
      content = page.turned_text ? fmt::format("BT /F1 12 Tf 14 TL 0 1 -1 0 {} 72 Tm", page.width - 72)
                                 : fmt::format("BT /F1 12 Tf 14 TL 72 {} Td", page.height - 72);
      for (const auto& line : page.lines) content += fmt::format(" ({}) Tj T*", escape_pdf_text(line));
      content += " ET";
    }
    if (!page.fill.empty())
      content = fmt::format("{} rg 0 0 {} {} re f ", page.fill, page.width / 2, page.height / 2) + content;
    int stream = static_cast<int>(objects.size()) + 1;
    objects.push_back(fmt::format("<< /Length {} >>\nstream\n{}\nendstream", content.size() + 1, content));
    int page_id = static_cast<int>(objects.size()) + 1;
    objects.push_back(
        fmt::format("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 {} {}] /Resources << {} >> "
                    "/Contents {} 0 R /Rotate {} >>",
                    page.width, page.height, resources, stream, page.rotate));
    kids += fmt::format("{} 0 R ", page_id);
  }
  objects[1] = fmt::format("<< /Type /Pages /Kids [{}] /Count {} >>", kids, pages.size());
  return pdf_of_objects(objects);
}

// A one-page PDF that draws `readable` in Helvetica and then each of `glyph_lines` in a CID font that
// has no Unicode map: the engine gives its glyph numbers (CIDs, each 4 hex digits) as the characters.
inline std::string unmapped_font_pdf(const std::string& readable, const std::vector<std::string>& glyph_lines) {
  std::string content = fmt::format("BT /F1 12 Tf 14 TL 72 770 Td ({}) Tj T* /F2 12 Tf", escape_pdf_text(readable));
  for (const auto& line : glyph_lines) content += fmt::format(" <{}> Tj T*", line);
  content += " ET";
  return pdf_of_objects({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R /F2 6 0 R >> >> "
      "/Contents 4 0 R >>",
      fmt::format("<< /Length {} >>\nstream\n{}\nendstream", content.size() + 1, content),
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
      "<< /Type /Font /Subtype /Type0 /BaseFont /Body /Encoding /Identity-H /DescendantFonts [7 0 R] >>",
      "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Body /CIDSystemInfo << /Registry (Adobe) /Ordering "
      "(Identity) /Supplement 0 >> /FontDescriptor 8 0 R /DW 500 >>",
      "<< /Type /FontDescriptor /FontName /Body /Flags 32 /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 "
      "/Descent -200 /CapHeight 700 /StemV 80 >>",
  });
}

// A one-page PDF whose page draws a form that draws the next form `fanout` times, `depth` forms deep:
// fanout^(depth-1) words from a file of a few kilobytes.
inline std::string form_bomb_pdf(int depth, int fanout) {
  std::vector<std::string> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R] /Count 1 >>",
                                   "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /X "
                                   "6 0 R >> >> /Contents 5 0 R >>",
                                   "<< /Length 5 >>\nstream\n/X Do\nendstream"};
  for (int level = 0; level < depth; ++level) {
    std::string body, resources;
    if (level == depth - 1) {
      body = "BT /F1 12 Tf 72 700 Td (Bomb) Tj ET";
      resources = "/Font << /F1 3 0 R >>";
    } else {
      for (int i = 0; i < fanout; ++i) body += fmt::format("q 1 0 0 1 {} {} cm /X Do Q ", i, i);
      resources = fmt::format("/XObject << /X {} 0 R >>", objects.size() + 2);
    }
    objects.push_back(
        fmt::format("<< /Type /XObject /Subtype /Form /BBox [0 0 595 842] /Resources << {} >> "
                    "/Length {} >>\nstream\n{}\nendstream",
                    resources, body.size(), body));
  }
  return pdf_of_objects(objects);
}

}  // namespace vorn::test
