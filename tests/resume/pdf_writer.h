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
};

inline std::string escape_pdf_text(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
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
      content = fmt::format("BT /F1 12 Tf 14 TL 72 {} Td", page.height - 72);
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

}  // namespace vorn::test
