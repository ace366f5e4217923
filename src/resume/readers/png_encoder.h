#pragma once
// Thumbnail pixels reduced and encoded as PNG with libpng, which poppler loads already: the PDF
// helper starts without an image library's hundred shared objects.
#include <cstdint>
#include <optional>
#include <vector>

#include "resume/readers/pdf_engine.h"

namespace vorn {

// Reduces the image to exactly width × height, each pixel the mean of the source pixels it covers
// (the image is drawn at a whole multiple of that size), and encodes an 8-bit RGBA PNG.
std::optional<std::vector<std::uint8_t>> encode_png(const RgbaImage& image, int width, int height);

}  // namespace vorn
