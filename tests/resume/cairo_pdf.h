#pragma once
// A PDF as a real producer writes it (compressed streams, an embedded font subset, a ToUnicode map):
// cairo's PDF surface with a system font. Each page holds its lines.
#include <cairo-pdf.h>

#include <string>
#include <vector>

namespace vorn::test {

inline cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

inline std::string write_cairo_pdf(const std::vector<std::vector<std::string>>& pages, double width = 595,
                                   double height = 842) {
  std::string pdf;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append_to_string, &pdf, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 11);
  for (const auto& lines : pages) {
    double y = 72;
    for (const auto& line : lines) {
      cairo_move_to(cr, 72, y);
      cairo_show_text(cr, line.c_str());
      y += 14;
    }
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return pdf;
}

}  // namespace vorn::test
