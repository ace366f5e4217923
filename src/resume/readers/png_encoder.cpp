#include "resume/readers/png_encoder.h"

#include <vips/vips.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string_view>

namespace vorn {
namespace {

struct Unref {
  void operator()(VipsImage* image) const { g_object_unref(image); }
};
using ImagePtr = std::unique_ptr<VipsImage, Unref>;

struct GFree {
  void operator()(void* p) const { g_free(p); }
};

// The PNG with its ancillary chunks (pHYs, tEXt, …) left out: image header, palette, data and end
// only. Chunks are read as laid out: length (4 bytes, big-endian), type (4), data, CRC (4).
std::vector<std::uint8_t> critical_chunks_only(const std::uint8_t* png, std::size_t size) {
  constexpr std::size_t kSignature = 8;
  std::vector<std::uint8_t> out(png, png + std::min(size, kSignature));
  for (std::size_t at = kSignature; at + 12 <= size;) {
    std::size_t length = (std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3];
    if (length > size - at - 12) break;
    std::string_view type(reinterpret_cast<const char*>(png + at + 4), 4);
    if (type == "IHDR" || type == "PLTE" || type == "IDAT" || type == "IEND")
      out.insert(out.end(), png + at, png + at + 12 + length);
    at += 12 + length;
  }
  return out;
}

bool vips_ready() {
  static const bool ready = [] {
    if (VIPS_INIT("vorn") != 0) return false;
    vips_cache_set_max(0);    // every image is used once
    vips_concurrency_set(1);  // images this small gain nothing from worker threads
    return true;
  }();
  return ready;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode_png(const RgbaImage& image, int width, int height) {
  if (!vips_ready() || image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0) return std::nullopt;
  if (image.pixels.size() != std::size_t(image.width) * image.height * 4) return std::nullopt;
  ImagePtr source(vips_image_new_from_memory(image.pixels.data(), image.pixels.size(), image.width, image.height, 4,
                                             VIPS_FORMAT_UCHAR));
  if (!source) return std::nullopt;
  source->Type = VIPS_INTERPRETATION_sRGB;
  ImagePtr resized;
  if (image.width == width && image.height == height) {
    resized.reset(static_cast<VipsImage*>(g_object_ref(source.get())));
  } else {
    VipsImage* out = nullptr;
    double hscale = static_cast<double>(width) / image.width;
    double vscale = static_cast<double>(height) / image.height;
    if (vips_resize(source.get(), &out, hscale, "vscale", vscale, "kernel", VIPS_KERNEL_LANCZOS3, nullptr) != 0) {
      vips_error_clear();
      return std::nullopt;
    }
    resized.reset(out);
  }
  if (vips_image_get_width(resized.get()) != width || vips_image_get_height(resized.get()) != height)
    return std::nullopt;
  void* buffer = nullptr;
  std::size_t length = 0;
  if (vips_pngsave_buffer(resized.get(), &buffer, &length, nullptr) != 0) {
    vips_error_clear();
    return std::nullopt;
  }
  std::unique_ptr<void, GFree> owned(buffer);
  return critical_chunks_only(static_cast<const std::uint8_t*>(buffer), length);
}

}  // namespace vorn
