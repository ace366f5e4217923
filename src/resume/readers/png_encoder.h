#pragma once
// Image resizing and PNG encoding through libvips.
#include <cstdint>
#include <optional>
#include <vector>

#include "resume/readers/pdf_engine.h"

namespace vorn {

// Resizes with the Lanczos3 kernel to exactly width × height and encodes an 8-bit RGBA PNG.
std::optional<std::vector<std::uint8_t>> encode_png(const RgbaImage& image, int width, int height);

}  // namespace vorn
