/*
 * Pulls apart the capture's JPEG output for the tests. The markers and bodies of the header
 * segments are listed, a JPEG data URL is turned back into bytes through libsodium's base64, and
 * the picture is decoded to packed pixels through libvips, which tests can sample by coordinate.
 */
#pragma once
// Reading back what the capture produced: the JPEG's segments, and its pixels through libvips.
#include <sodium.h>
#include <vips/vips.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorn {

struct JpegSegment {
  std::uint8_t marker = 0;
  std::string body;  // without the marker and length
};

// The segments before the scan (SOS included, its entropy-coded data not).
inline std::vector<JpegSegment> jpeg_segments(const std::string& jpeg) {
  std::vector<JpegSegment> out;
  // Starts after the two-byte start-of-image marker.
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && static_cast<std::uint8_t>(jpeg[at]) == 0xff) {
    auto marker = static_cast<std::uint8_t>(jpeg[at + 1]);
    // The big-endian length counts its own two bytes, so the body is length - 2 bytes and the next
    // marker sits 2 + length bytes on.
    std::size_t length = (static_cast<std::uint8_t>(jpeg[at + 2]) << 8) | static_cast<std::uint8_t>(jpeg[at + 3]);
    out.push_back({marker, jpeg.substr(at + 4, length - 2)});
    // After the scan header comes entropy-coded data, which has no segment structure to walk.
    if (marker == 0xda) break;
    at += 2 + length;
  }
  return out;
}

inline std::string decode_data_url(const std::string& url) {
  const std::string prefix = "data:image/jpeg;base64,";
  // rfind at position 0 is a starts-with test. A wrong prefix, like bad base64, gives an empty
  // string.
  if (url.rfind(prefix, 0) != 0) return {};
  std::string b64 = url.substr(prefix.size());
  // Decoded data is never longer than its base64 text, so this buffer is large enough. It is
  // shrunk to the decoded length n afterwards.
  std::string bin(b64.size(), '\0');
  std::size_t n = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bin.data()), bin.size(), b64.data(), b64.size(), nullptr, &n,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
    return {};
  bin.resize(n);
  return bin;
}

struct DecodedPicture {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;
  std::array<int, 3> at(int x, int y) const {
    // Row-major, three bytes per pixel.
    auto i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

inline DecodedPicture decode_jpeg(const std::string& jpeg) {
  DecodedPicture out;
  VipsImage* image = vips_image_new_from_buffer(jpeg.data(), jpeg.size(), "", nullptr);
  // A buffer libvips cannot load gives a 0 x 0 picture with no pixels.
  if (!image) return out;
  std::size_t size = 0;
  auto* mem = static_cast<std::uint8_t*>(vips_image_write_to_memory(image, &size));
  out.width = vips_image_get_width(image);
  out.height = vips_image_get_height(image);
  out.rgb.assign(mem, mem + size);
  // Once the pixels are copied into rgb, the memory copy and the image are both released.
  g_free(mem);
  g_object_unref(image);
  return out;
}

}  // namespace vorn
