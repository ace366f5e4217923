#pragma once
// A screen picture as the JPEG data URL the pages show and send: fitted into 1400 x 900 with Lanczos3,
// baseline JPEG at quality 85 without chroma subsampling.
#include <cstdint>
#include <string>

#include "core/result.h"
#include "platform/screen_grabber.h"

namespace vorn {

inline constexpr std::uint32_t kMaxCaptureWidth = 1400;
inline constexpr std::uint32_t kMaxCaptureHeight = 900;
inline constexpr int kCaptureJpegQuality = 85;

struct PixelSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The size after fitting: a picture within the bounds keeps its own.
PixelSize fitted_size(std::uint32_t width, std::uint32_t height);

// The JPEG file's bytes.
Result<std::string> encode_capture_jpeg(const ScreenImage& image);

// "data:image/jpeg;base64,..." of the encoded picture.
Result<std::string> capture_data_url(const ScreenImage& image);

}  // namespace vorn
