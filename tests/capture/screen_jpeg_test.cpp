/*
 * Checks the capture encoder on synthetic screen grabs built by quadrants(). It covers the fitted
 * size, that scaling and row padding keep the picture intact, the baseline JFIF layout with its
 * quantisation tables and sampling, and the refusal of too few pixels. The output is read back
 * through the helpers in jpeg_layout.h.
 */
#include "capture/screen_jpeg.h"

#include <gtest/gtest.h>

#include <array>

#include "jpeg_layout.h"

namespace vorn {
namespace {

// A picture of four coloured quadrants in the grab's B G R X layout, with `padding` bytes after each row.
ScreenImage quadrants(std::uint32_t width, std::uint32_t height, std::size_t padding = 0) {
  // bytes_per_row is width * 4 plus the padding; for example, 301 wide with 52 padding gives 1256.
  ScreenImage image{width, height, width * 4 + padding, {}};
  image.pixels.resize(image.bytes_per_row * height, 0xee);  // padding bytes are a colour of their own
  const std::array<std::array<std::uint8_t, 3>, 4> rgb{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}}};
  for (std::uint32_t y = 0; y < height; ++y)
    for (std::uint32_t x = 0; x < width; ++x) {
      // The bottom half adds 2 and the right half adds 1, so the order is red top-left, green
      // top-right, blue bottom-left and white bottom-right.
      auto& c = rgb[(y >= height / 2) * 2 + (x >= width / 2)];
      auto* p = &image.pixels[y * image.bytes_per_row + x * 4];
      // Colours are stored in reverse order, with a fourth byte that must never reach the picture.
      p[0] = c[2], p[1] = c[1], p[2] = c[0], p[3] = 0x11;
    }
  return image;
}

void expect_quadrants(const DecodedPicture& picture) {
  // A tolerance of 12 per channel allows for JPEG loss. Each quadrant is sampled at its centre,
  // away from edges blurred by scaling.
  auto near = [](std::array<int, 3> got, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(got[i] - want[i]) > 12) return false;
    return true;
  };
  int w = picture.width, h = picture.height;
  EXPECT_TRUE(near(picture.at(w / 4, h / 4), {255, 0, 0}));
  EXPECT_TRUE(near(picture.at(3 * w / 4, h / 4), {0, 255, 0}));
  EXPECT_TRUE(near(picture.at(w / 4, 3 * h / 4), {0, 0, 255}));
  EXPECT_TRUE(near(picture.at(3 * w / 4, 3 * h / 4), {255, 255, 255}));
}

TEST(CaptureSize, FitsIntoFourteenHundredByNineHundred) {
  struct Case {
    std::uint32_t w, h;
    PixelSize fitted;
  };
  // The result fits within 1400 x 900, keeps the aspect ratio, and is never enlarged. For example,
  // 1920 x 1080 scales by 1400/1920 to 787.5 and rounds to 788. 3024 x 1964 is bound by its
  // height, giving 900/1964 * 3024 ≈ 1386. A height that would round to 0 stays 1.
  for (auto c : {Case{2880, 1800, {1400, 875}}, Case{1920, 1080, {1400, 788}}, Case{3024, 1964, {1386, 900}},
                 Case{1280, 800, {1280, 800}}, Case{1400, 901, {1398, 900}}, Case{1400, 900, {1400, 900}},
                 Case{100000, 1, {1400, 1}}}) {
    EXPECT_EQ(fitted_size(c.w, c.h), c.fitted) << c.w << "x" << c.h;
  }
}

TEST(CaptureJpeg, ScaledPictureKeepsItsContentAndSize) {
  auto url = capture_data_url(quadrants(1920, 1080));
  ASSERT_TRUE(url) << url.error();
  auto picture = decode_jpeg(decode_data_url(*url));
  EXPECT_EQ(picture.width, 1400);
  EXPECT_EQ(picture.height, 788);
  expect_quadrants(picture);
}

TEST(CaptureJpeg, RowPaddingGivesNoSkew) {
  // An odd width with 52 padding bytes per row: an encoder that assumed width * 4 per row would
  // drift 13 pixels on each row.
  auto jpeg = encode_capture_jpeg(quadrants(301, 200, 52));
  ASSERT_TRUE(jpeg) << jpeg.error();
  auto picture = decode_jpeg(*jpeg);
  EXPECT_EQ(picture.width, 301);
  EXPECT_EQ(picture.height, 200);
  expect_quadrants(picture);
  // The last column of the top-left half stays red all the way down: a skewed row would shift it.
  for (int y = 5; y < 95; y += 10) EXPECT_GT(picture.at(140, y)[0], 200) << y;
}

TEST(CaptureJpeg, BaselineJfifQuality85WithoutSubsampling) {
  auto jpeg = encode_capture_jpeg(quadrants(64, 48));
  ASSERT_TRUE(jpeg);
  ASSERT_EQ(jpeg.value().substr(0, 2), "\xff\xd8");
  auto segments = jpeg_segments(*jpeg);
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(segments[0].marker, 0xe0);
  EXPECT_EQ(segments[0].body.substr(0, 5), std::string("JFIF\0", 5));
  std::vector<std::string> tables;
  for (const auto& s : segments) {
    EXPECT_NE(s.marker, 0xe1) << "EXIF";
    EXPECT_NE(s.marker, 0xe2) << "ICC";
    EXPECT_NE(s.marker, 0xc2) << "progressive";
    if (s.marker == 0xdb)
      for (std::size_t at = 0; at + 65 <= s.body.size(); at += 65) tables.push_back(s.body.substr(at + 1, 64));
    if (s.marker == 0xc0) {
      // In the SOF0 body, precision, height and width take bytes 0 to 4. The entries for each
      // component are id, sampling and table, so 6 + c * 3 + 1 is the sampling byte.
      ASSERT_EQ(s.body[5], 3);  // three components, each sampled 1 x 1
      for (int c = 0; c < 3; ++c) EXPECT_EQ(s.body[6 + c * 3 + 1], 0x11) << c;
    }
  }
  ASSERT_EQ(tables.size(), 2u);
  // Annex K tables at 30 %: luminance 16 -> 5 and 11 -> 3; chrominance 17 -> 5, 18 -> 5 (zig-zag order).
  EXPECT_EQ(static_cast<int>(tables[0][0]), 5);
  EXPECT_EQ(static_cast<int>(tables[0][1]), 3);
  EXPECT_EQ(static_cast<int>(tables[1][0]), 5);
  EXPECT_EQ(static_cast<int>(tables[1][1]), 5);
}

TEST(CaptureJpeg, ShortPixelDataIsRefused) {
  auto image = quadrants(10, 10);
  // Nine full rows and 3 bytes, short of the 10 rows that width × height needs.
  image.pixels.resize(image.bytes_per_row * 9 + 3);
  auto jpeg = encode_capture_jpeg(image);
  ASSERT_FALSE(jpeg);
  EXPECT_EQ(jpeg.error(), "Cannot build the RGBA picture: fewer pixels than width × height");
}

}  // namespace
}  // namespace vorn
