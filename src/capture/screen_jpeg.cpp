/*
 * Turns a grabbed screen image into a JPEG data URL through libvips loaded at run time. ready_vips
 * loads and initialises the library once. encode_capture_jpeg repacks the pixels to RGB, resizes
 * to fitted_size when needed, saves a JPEG and adds a JFIF header, and capture_data_url
 * base64-encodes the result.
 */
#include "capture/screen_jpeg.h"

#include <dlfcn.h>
#include <fmt/format.h>
#include <vips/vips.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

#include "core/base64.h"
#include "core/owned.h"

namespace vorn {

namespace {

using ImagePtr = Owned<VipsImage, g_object_unref>;

// libvips and the thirty-odd libraries it brings are loaded with the first capture, not at every start
// of the app: nothing else needs them. Its soname is that of every libvips 8.
constexpr const char* kVipsLibrary = "libvips.so.42";

struct Vips {
  decltype(&::vips_init) init = nullptr;
  decltype(&::vips_error_buffer) error_buffer = nullptr;
  decltype(&::vips_error_clear) error_clear = nullptr;
  decltype(&::vips_image_new_from_memory) image_new_from_memory = nullptr;
  decltype(&::vips_resize) resize = nullptr;
  decltype(&::vips_jpegsave_buffer) jpegsave_buffer = nullptr;
};

// Looks up one symbol into fn; a missing symbol fails with its name.
template <class Fn>
Status find(void* library, const char* name, Fn& fn) {
  fn = reinterpret_cast<Fn>(dlsym(library, name));
  if (!fn) return fail(fmt::format("image library error: {} has no {}", kVipsLibrary, name));
  return {};
}

Result<Vips> load_vips() {
  void* library = dlopen(kVipsLibrary, RTLD_NOW | RTLD_LOCAL);  // kept for the process's life
  if (!library) return fail(fmt::format("image library error: {}", dlerror()));
  Vips vips;
  VORN_TRY_VOID(find(library, "vips_init", vips.init));
  VORN_TRY_VOID(find(library, "vips_error_buffer", vips.error_buffer));
  VORN_TRY_VOID(find(library, "vips_error_clear", vips.error_clear));
  VORN_TRY_VOID(find(library, "vips_image_new_from_memory", vips.image_new_from_memory));
  VORN_TRY_VOID(find(library, "vips_resize", vips.resize));
  VORN_TRY_VOID(find(library, "vips_jpegsave_buffer", vips.jpegsave_buffer));
  return vips;
}

std::string vips_failure(const Vips& vips) {
  // Takes the library's accumulated error text and clears it so the next failure does not repeat
  // it.
  std::string text = vips.error_buffer();
  vips.error_clear();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text.empty() ? "image library error" : text;
}

// The library, loaded and set up once.
Result<const Vips*> ready_vips() {
  // Set up once, thread-safely, as a function-local static. A load or init failure is kept as
  // well, so every later capture gets the same error without retrying.
  static const Result<Vips> vips = []() -> Result<Vips> {
    auto loaded = VORN_TRY(load_vips());
    if (loaded.init("vorn") != 0) return fail(vips_failure(loaded));
    return loaded;
  }();
  if (!vips) return std::unexpected(vips.error());
  return &*vips;
}

// Whole rows only, each cut to width * 4 bytes, B G R X turned into packed R G B.
Result<std::vector<std::uint8_t>> packed_rgb(const ScreenImage& image) {
  const std::size_t row = std::size_t{image.width} * 4;
  // Each row must hold at least width four-byte pixels; any extra bytes are row padding and are
  // skipped.
  if (image.bytes_per_row < row) return fail("Cannot build the RGBA picture: rows are shorter than the width");
  // Counts only complete rows: width 2, bytes_per_row 12 and 36 bytes give 3 rows, enough for
  // height 3 but not for 4.
  const std::size_t rows = image.bytes_per_row ? image.pixels.size() / image.bytes_per_row : 0;
  if (rows < image.height) return fail("Cannot build the RGBA picture: fewer pixels than width × height");
  std::vector<std::uint8_t> rgb(std::size_t{image.width} * image.height * 3);
  auto* out = rgb.data();
  for (std::uint32_t y = 0; y < image.height; ++y) {
    const auto* in = image.pixels.data() + y * image.bytes_per_row;
    for (std::uint32_t x = 0; x < image.width; ++x, in += 4) {
      *out++ = in[2];
      *out++ = in[1];
      *out++ = in[0];
    }
  }
  return rgb;
}

std::uint32_t scaled(std::uint32_t length, double s) {
  double v = std::round(static_cast<double>(length) * s);  // halves away from zero
  // Clamped to at least 1, so a very thin picture never scales to zero pixels.
  return static_cast<std::uint32_t>(std::clamp(v, 1.0, static_cast<double>(std::numeric_limits<std::uint32_t>::max())));
}

}  // namespace

PixelSize fitted_size(std::uint32_t width, std::uint32_t height) {
  auto quotient = [](double bound, std::uint32_t n) {
    // A zero side puts no bound on the scale, leaving the other side to decide.
    return n == 0 ? std::numeric_limits<double>::infinity() : bound / n;
  };
  // One scale for both sides keeps the aspect ratio: 3000 x 1000 gives min(0.4667, 0.9, 1), so
  // 1400 x 467, and 2800 x 1800 gives 0.5, so 1400 x 900.
  double s = std::min({quotient(kMaxCaptureWidth, width), quotient(kMaxCaptureHeight, height), 1.0});
  if (s >= 1.0) return {width, height};
  return {scaled(width, s), scaled(height, s)};
}

Result<std::string> encode_capture_jpeg(const ScreenImage& image) {
  const Vips& vips = *VORN_TRY(ready_vips());
  if (image.width == 0 || image.height == 0) return fail("Cannot build the RGBA picture: empty picture");
  auto rgb = packed_rgb(image);
  if (!rgb) return std::unexpected(rgb.error());
  ImagePtr picture(vips.image_new_from_memory(rgb->data(), rgb->size(), static_cast<int>(image.width),
                                              static_cast<int>(image.height), 3, VIPS_FORMAT_UCHAR));
  if (!picture) return fail(vips_failure(vips));

  auto target = fitted_size(image.width, image.height);
  if (target.width != image.width || target.height != image.height) {
    // The horizontal factor and vscale are given separately so each side lands on its rounded
    // target size.
    VipsImage* resized = nullptr;
    // gap 0: Lanczos all the way, no box pre-shrink.
    if (vips.resize(picture.get(), &resized, static_cast<double>(target.width) / image.width, "vscale",
                    static_cast<double>(target.height) / image.height, "kernel", VIPS_KERNEL_LANCZOS3, "gap", 0.0,
                    nullptr) != 0)
      return fail(vips_failure(vips));
    // picture now owns the resized image and releases the full-size one.
    picture.reset(resized);
  }

  void* buffer = nullptr;
  std::size_t length = 0;
  if (vips.jpegsave_buffer(picture.get(), &buffer, &length, "Q", kCaptureJpegQuality, "subsample_mode",
                           VIPS_FOREIGN_SUBSAMPLE_OFF, "optimize_coding", FALSE, "interlace", FALSE, "strip", TRUE,
                           nullptr) != 0)
    return fail(vips_failure(vips));
  std::string jpeg(static_cast<const char*>(buffer), length);
  g_free(buffer);
  if (jpeg.size() < 2 || jpeg.compare(0, 2, "\xff\xd8") != 0) return fail("image library error: not a JPEG");
  // libvips writes either an EXIF block or, stripped, no header at all: the JFIF header goes in by hand.
  static const std::string jfif("\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
  // Inserted right after the first two bytes, ahead of any other segment.
  jpeg.insert(2, jfif);
  return jpeg;
}

Result<std::string> capture_data_url(const ScreenImage& image) {
  auto jpeg = VORN_TRY(encode_capture_jpeg(image));
  return "data:image/jpeg;base64," + base64_of({reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size()});
}

}  // namespace vorn
