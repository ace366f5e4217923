// Writes the screen as the user sees it (or the rectangle X Y WIDTH HEIGHT of it) to stdout as a binary
// PPM, read from the root window in one request. xwd cannot stand in: where windows use a visual other
// than the root's, as GTK's do, it builds its image window by window and leaves some of them black.
// Usage: vorn-screen-shot [X Y WIDTH HEIGHT]
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <memory>
#include <string_view>
#include <vector>

namespace {

bool read_int(std::string_view text, int& out) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc{} && end == text.data() + text.size();
}

// Each channel of a TrueColor pixel scaled to 0..255 from its mask.
unsigned char channel(unsigned long pixel, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!(mask & 1)) mask >>= 1, ++shift;
  return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / mask);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 1 && argc != 5) {
    std::fputs("usage: vorn-screen-shot [X Y WIDTH HEIGHT]\n", stderr);
    return 2;
  }
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), &XCloseDisplay);
  if (!display) {
    std::fputs("vorn-screen-shot: cannot open the display\n", stderr);
    return 1;
  }
  Window root = DefaultRootWindow(display.get());
  XWindowAttributes screen;
  XGetWindowAttributes(display.get(), root, &screen);
  int x = 0, y = 0, width = screen.width, height = screen.height;
  if (argc == 5 &&
      !(read_int(argv[1], x) && read_int(argv[2], y) && read_int(argv[3], width) && read_int(argv[4], height))) {
    std::fputs("vorn-screen-shot: X Y WIDTH HEIGHT must be whole numbers\n", stderr);
    return 2;
  }
  // The part of the rectangle that lies on the screen.
  int left = std::clamp(x, 0, screen.width), top = std::clamp(y, 0, screen.height);
  int right = std::clamp(x + width, left, screen.width), bottom = std::clamp(y + height, top, screen.height);
  if (right == left || bottom == top) {
    std::fputs("vorn-screen-shot: the rectangle lies outside the screen\n", stderr);
    return 1;
  }
  auto destroy = [](XImage* image) { XDestroyImage(image); };  // a macro in Xlib
  std::unique_ptr<XImage, decltype(destroy)> image(
      XGetImage(display.get(), root, left, top, right - left, bottom - top, AllPlanes, ZPixmap));
  if (!image) {
    std::fputs("vorn-screen-shot: the screen could not be read\n", stderr);
    return 1;
  }
  std::vector<unsigned char> pixels;
  pixels.reserve(static_cast<size_t>(image->width) * image->height * 3);
  for (int row = 0; row < image->height; ++row)
    for (int column = 0; column < image->width; ++column) {
      unsigned long pixel = XGetPixel(image.get(), column, row);
      pixels.push_back(channel(pixel, image->red_mask));
      pixels.push_back(channel(pixel, image->green_mask));
      pixels.push_back(channel(pixel, image->blue_mask));
    }
  std::printf("P6\n%d %d\n255\n", image->width, image->height);
  return std::fwrite(pixels.data(), 1, pixels.size(), stdout) == pixels.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
