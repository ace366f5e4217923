#pragma once
// The main display's picture, and hiding the app's own windows while it is taken.
#include <cstdint>
#include <vector>

#include "core/result.h"

namespace vorn {

// 32-bit pixels in B, G, R, X byte order; rows may carry padding beyond width * 4 bytes.
struct ScreenImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::size_t bytes_per_row = 0;
  std::vector<std::uint8_t> pixels;
};

inline constexpr const char* kNoScreen = "No screen available to capture";

class ScreenGrabber {
 public:
  virtual ~ScreenGrabber() = default;
  // The whole main display; "No screen available to capture" when there is none.
  virtual Result<ScreenImage> grab_main_display() = 0;
};

}  // namespace vorn
