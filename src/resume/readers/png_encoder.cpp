#include "resume/readers/png_encoder.h"

#include <vips/vips.h>

#include <memory>
#include <mutex>

namespace vorn {
namespace {

struct Unref {
  void operator()(VipsImage* image) const { g_object_unref(image); }
};
using ImagePtr = std::unique_ptr<VipsImage, Unref>;

struct GFree {
  void operator()(void* p) const { g_free(p); }
};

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
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  return std::vector<std::uint8_t>(bytes, bytes + length);
}

}  // namespace vorn
