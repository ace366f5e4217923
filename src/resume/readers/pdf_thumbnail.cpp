#include "resume/readers/pdf_thumbnail.h"

#include <cmath>
#include <limits>

#include "resume/readers/png_encoder.h"

namespace vorn {
namespace {

// Rounded half away from zero, saturated to the int range; not-a-number gives 0.
int to_pixels(float value) {
  if (std::isnan(value)) return 0;
  float rounded = std::round(value);
  if (rounded >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (rounded <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

// Drawn at twice the size and reduced by the mean of each 2 × 2 block, which keeps small text legible.
constexpr int kSupersample = 2;

}  // namespace

std::optional<PixelSize> thumbnail_size(PdfPageSize page) {
  float scale = static_cast<float>(kThumbnailWidth) / static_cast<float>(page.width);
  PixelSize size{to_pixels(static_cast<float>(page.width) * scale), to_pixels(static_cast<float>(page.height) * scale)};
  if (size.width <= 0 || size.height <= 0) return std::nullopt;
  if (std::int64_t{size.width} * size.height > kMaxThumbnailPixels) return std::nullopt;
  return size;
}

std::optional<std::vector<std::uint8_t>> render_thumbnail(PdfPage& page) {
  auto size = thumbnail_size(page.size());
  if (!size) return std::nullopt;
  auto image = page.render(size->width * kSupersample, size->height * kSupersample);
  if (!image) return std::nullopt;
  return encode_png(*image, size->width, size->height);
}

}  // namespace vorn
