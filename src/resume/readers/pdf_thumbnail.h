#pragma once
// The PNG picture of a PDF's first page: 240 pixels wide, its height following the page.
#include <cstdint>
#include <optional>
#include <vector>

#include "resume/readers/pdf_engine.h"

namespace vorn {

inline constexpr int kThumbnailWidth = 240;
// Pages taller than twenty times their width get no thumbnail rather than a huge bitmap.
inline constexpr std::int64_t kMaxThumbnailPixels = std::int64_t{kThumbnailWidth} * kThumbnailWidth * 20;

struct PixelSize {
  int width = 0;
  int height = 0;
};

// The thumbnail's pixel size for a page; none when it is empty or exceeds kMaxThumbnailPixels.
std::optional<PixelSize> thumbnail_size(PdfPageSize page);

// The encoded PNG of a page (the import's first), or none when it cannot be drawn or encoded.
std::optional<std::vector<std::uint8_t>> render_thumbnail(PdfPage& page);

}  // namespace vorn
