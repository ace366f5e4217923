#include "platform/linux/x11_screen_grabber.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <fmt/format.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstring>
#include <memory>
#include <mutex>

#include "core/owned.h"

namespace vorn {

namespace {

// Errors on the displays of our grabs are recorded for the thread that made the call; errors on any
// other display (the toolkit's) go to the handlers that were there before.
thread_local Display* t_grab_display = nullptr;
thread_local int t_grab_error = 0;
thread_local bool t_grab_lost = false;
XErrorHandler g_previous_handler = nullptr;
XIOErrorHandler g_previous_io_handler = nullptr;

int on_x_error(Display* display, XErrorEvent* event) {
  if (display == t_grab_display) {
    t_grab_error = event->error_code;
    return 0;
  }
  return g_previous_handler ? g_previous_handler(display, event) : 0;
}

// A lost connection first reaches the process-wide IO handler, which GDK sets to one that exits: ours
// returns for a grab's display and hands every other display to it. Then Xlib calls the display's exit
// handler, whose default exits too; a grab's display gets one that returns, after which every call on
// that display fails at once.
int on_x_io_error(Display* display) {
  if (display == t_grab_display) {
    t_grab_lost = true;
    return 0;
  }
  return g_previous_io_handler ? g_previous_io_handler(display) : 0;
}

void keep_running(Display*, void*) {
  t_grab_lost = true;
}

void install_error_handlers() {
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();
    g_previous_handler = XSetErrorHandler(on_x_error);
    g_previous_io_handler = XSetIOErrorHandler(on_x_io_error);
  });
}

void close_display(Display* d) {
  XCloseDisplay(d);  // may still meet the lost connection, so the display stays ours until it is gone
  if (t_grab_display == d) t_grab_display = nullptr;
}
using DisplayPtr = Owned<Display, close_display>;

// XDestroyImage is a macro calling the image's own destroy function.
void destroy_image(XImage* image) {
  XDestroyImage(image);
}
using ImagePtr = Owned<XImage, destroy_image>;

struct Area {
  int x = 0, y = 0;
  unsigned width = 0, height = 0;
};

Area main_monitor(Display* display, Window root) {
  int count = 0;
  Owned<XRRMonitorInfo, XRRFreeMonitors> owned(XRRGetMonitors(display, root, True, &count));
  const XRRMonitorInfo* monitors = owned.get();
  Area area;
  if (monitors && count > 0) {
    const XRRMonitorInfo* chosen = &monitors[0];
    for (int i = 0; i < count; ++i)
      if (monitors[i].primary) {
        chosen = &monitors[i];
        break;
      }
    area = {chosen->x, chosen->y, static_cast<unsigned>(chosen->width), static_cast<unsigned>(chosen->height)};
  } else {
    int screen = DefaultScreen(display);
    area = {0, 0, static_cast<unsigned>(DisplayWidth(display, screen)),
            static_cast<unsigned>(DisplayHeight(display, screen))};
  }
  return area;
}

// A shared-memory segment attached to the server; detached and removed on destruction.
class ShmImage {
 public:
  ~ShmImage() {
    if (attached_) {
      XShmDetach(display_, &info_);
      XSync(display_, False);
    }
    if (info_.shmaddr && info_.shmaddr != reinterpret_cast<char*>(-1)) shmdt(info_.shmaddr);
    if (image_) {
      image_->data = nullptr;  // the segment is not XDestroyImage's to free
      XDestroyImage(image_);
    }
  }

  XImage* grab(Display* display, Window root, const Area& area) {
    display_ = display;
    int screen = DefaultScreen(display);
    image_ = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen), ZPixmap, nullptr,
                             &info_, area.width, area.height);
    if (!image_) return nullptr;
    info_.shmid =
        shmget(IPC_PRIVATE, static_cast<std::size_t>(image_->bytes_per_line) * image_->height, IPC_CREAT | 0600);
    if (info_.shmid < 0) return nullptr;
    info_.shmaddr = image_->data = static_cast<char*>(shmat(info_.shmid, nullptr, 0));
    shmctl(info_.shmid, IPC_RMID, nullptr);  // removed once both sides detach
    if (info_.shmaddr == reinterpret_cast<char*>(-1)) return nullptr;
    info_.readOnly = False;
    t_grab_error = 0;
    if (!XShmAttach(display, &info_)) return nullptr;
    XSync(display, False);
    if (t_grab_error) return nullptr;
    attached_ = true;
    if (!XShmGetImage(display, root, image_, area.x, area.y, AllPlanes)) return nullptr;
    XSync(display, False);
    return t_grab_error ? nullptr : image_;
  }

 private:
  Display* display_ = nullptr;
  XShmSegmentInfo info_{};
  XImage* image_ = nullptr;
  bool attached_ = false;
};

Result<ScreenImage> copy_pixels(const XImage& image) {
  if (image.bits_per_pixel != 32 || image.byte_order != LSBFirst)
    return fail(fmt::format("unsupported screen format: {} bits per pixel", image.bits_per_pixel));
  ScreenImage out;
  out.width = static_cast<std::uint32_t>(image.width);
  out.height = static_cast<std::uint32_t>(image.height);
  out.bytes_per_row = static_cast<std::size_t>(image.bytes_per_line);
  auto size = out.bytes_per_row * out.height;
  out.pixels.assign(reinterpret_cast<const std::uint8_t*>(image.data),
                    reinterpret_cast<const std::uint8_t*>(image.data) + size);
  return out;
}

Result<ScreenImage> grab_from(Display* display) {
  Window root = DefaultRootWindow(display);
  Area area = main_monitor(display, root);
  if (t_grab_lost) return fail(kScreenConnectionLost);
  if (area.width == 0 || area.height == 0) return fail(kNoScreen);

  if (XShmQueryExtension(display)) {
    ShmImage shm;
    if (XImage* image = shm.grab(display, root, area)) return copy_pixels(*image);
  }
  if (t_grab_lost) return fail(kScreenConnectionLost);
  t_grab_error = 0;
  ImagePtr image(XGetImage(display, root, area.x, area.y, area.width, area.height, AllPlanes, ZPixmap));
  XSync(display, False);
  if (t_grab_lost) return fail(kScreenConnectionLost);
  if (!image || t_grab_error) return fail(fmt::format("XGetImage failed (X error {})", t_grab_error));
  return copy_pixels(*image);
}

}  // namespace

Result<ScreenImage> X11ScreenGrabber::grab_main_display() {
  install_error_handlers();
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) return fail(kNoScreen);
  XSetIOErrorExitHandler(display.get(), keep_running, nullptr);
  t_grab_display = display.get();
  t_grab_error = 0;
  t_grab_lost = false;
  return grab_from(display.get());
}

}  // namespace vorn
