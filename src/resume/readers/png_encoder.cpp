/*
 * Encodes an RGBA bitmap as PNG. encode_png checks that the source is an exact whole-number
 * multiple of the target size and reduces a larger source by block averaging. It then writes the
 * image with libpng's simplified in-memory API and copies only the critical chunks into the
 * result.
 */
#include "resume/readers/png_encoder.h"

#include <png.h>

#include <algorithm>
#include <string_view>

namespace vorn {
namespace {

// The PNG with its ancillary chunks (sRGB, gAMA, …) left out: image header, palette, data and end
// only. Chunks are read as laid out: length (4 bytes, big-endian), type (4), data, CRC (4).
std::vector<std::uint8_t> critical_chunks_only(const std::uint8_t* png, std::size_t size) {
  constexpr std::size_t kSignature = 8;
  std::vector<std::uint8_t> out(png, png + std::min(size, kSignature));
  for (std::size_t at = kSignature; at + 12 <= size;) {
    std::size_t length = (std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    // Written as a subtraction because at + 12 <= size, so a huge length cannot overflow. A chunk
    // running past the end stops the walk, and the chunks before it are kept.
    if (length > size - at - 12) break;
    std::string_view type(reinterpret_cast<const char*>(png + at + 4), 4);
    if (type == "IHDR" || type == "PLTE" || type == "IDAT" || type == "IEND")
      out.insert(out.end(), png + at, png + at + 12 + length);
    at += 12 + length;
  }
  return out;
}

// Each output pixel the rounded mean of its factor × factor block of source pixels.
std::vector<std::uint8_t> reduced(const RgbaImage& image, int width, int height, int factor) {
  std::vector<std::uint8_t> out(std::size_t(width) * height * 4);
  const unsigned block = static_cast<unsigned>(factor * factor);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 4; ++c) {
        unsigned sum = 0;
        for (int dy = 0; dy < factor; ++dy) {
          const std::uint8_t* row = image.pixels.data() + (std::size_t(y) * factor + dy) * image.width * 4;
          for (int dx = 0; dx < factor; ++dx) sum += row[(std::size_t(x) * factor + dx) * 4 + c];
        }
        // Adding half the block rounds to nearest: a 2 × 2 block of 255, 255, 0, 0 sums to 510 and
        // gives (510 + 2) / 4 = 128.
        out[(std::size_t(y) * width + x) * 4 + c] = static_cast<std::uint8_t>((sum + block / 2) / block);
      }
  return out;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_png(const RgbaImage& image, int width, int height) {
  if (image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return std::nullopt;
  if (image.pixels.size() != std::size_t(image.width) * image.height * 4) return std::nullopt;
  // The factor comes from the widths and must fit both sides exactly: 480 × 680 for 240 × 340
  // gives 2, while a width of 481 fails.
  int factor = image.width / width;
  if (factor < 1 || image.width != width * factor || image.height != height * factor) return std::nullopt;
  std::vector<std::uint8_t> pixels = factor == 1 ? image.pixels : reduced(image, width, height, factor);

  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGBA;
  // PNG_IMAGE_PNG_SIZE_MAX is libpng's upper bound for the encoding, so one buffer is enough; size
  // comes back as the number of bytes written.
  std::vector<std::uint8_t> encoded(PNG_IMAGE_PNG_SIZE_MAX(png));
  png_alloc_size_t size = encoded.size();
  if (!png_image_write_to_memory(&png, encoded.data(), &size, 0, pixels.data(), 0, nullptr)) return std::nullopt;
  return critical_chunks_only(encoded.data(), size);
}

}  // namespace vorn
