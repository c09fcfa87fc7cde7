// Writes the X screen (or a rectangle of it) to standard output as raw RGB, three bytes a pixel,
// row by row: what `import -window root rgb:-` gives, for the host scenarios that poll the screen.
// Through shared memory when the server offers it, so a picture costs a copy, not a round of the
// X connection per row or a start of an image toolkit.
//
// Usage: brenvo-screen-grab [x y width height]  (a rectangle is clipped to the screen)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "brenvo-screen-grab: %s\n", message.c_str());
  return 1;
}

struct Channel {
  unsigned long mask;
  int shift;
  unsigned long max;
};

Channel channel(unsigned long mask) {
  int shift = mask ? std::countr_zero(mask) : 0;
  return {mask, shift, mask >> shift};
}

uint8_t scaled(unsigned long pixel, const Channel& c) {
  if (!c.max) return 0;
  return static_cast<uint8_t>(((pixel & c.mask) >> c.shift) * 255 / c.max);
}

// Grabs through a shared segment; nullptr when the server has no shared memory for us.
XImage* sharedGrab(Display* display, Window root, int x, int y, int width, int height,
                   XShmSegmentInfo& segment) {
  if (!XShmQueryExtension(display)) return nullptr;
  int screen = DefaultScreen(display);
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      ZPixmap, nullptr, &segment, width, height);
  if (!image) return nullptr;
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  // Marked for removal at once: it goes when both sides have let go, whatever happens next.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  segment.readOnly = False;
  if (segment.shmaddr == reinterpret_cast<char*>(-1) || !XShmAttach(display, &segment) ||
      !XShmGetImage(display, root, image, x, y, AllPlanes)) {
    if (segment.shmaddr != reinterpret_cast<char*>(-1)) shmdt(segment.shmaddr);
    image->data = nullptr;
    XDestroyImage(image);
    return nullptr;
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return fail("cannot open the display");
  int screen = DefaultScreen(display);
  Window root = RootWindow(display, screen);
  int x = 0, y = 0;
  int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  if (argc == 5) {
    x = std::atoi(argv[1]);
    y = std::atoi(argv[2]);
    width = std::atoi(argv[3]);
    height = std::atoi(argv[4]);
    // What lies off the screen is left out, as a crop of the whole picture would.
    int right = std::min(x + width, DisplayWidth(display, screen));
    int bottom = std::min(y + height, DisplayHeight(display, screen));
    x = std::max(x, 0);
    y = std::max(y, 0);
    width = right - x;
    height = bottom - y;
    if (width <= 0 || height <= 0) return fail("the rectangle is off the screen");
  } else if (argc != 1) {
    return fail("usage: brenvo-screen-grab [x y width height]");
  }

  XShmSegmentInfo segment{};
  XImage* image = sharedGrab(display, root, x, y, width, height, segment);
  bool shared = image != nullptr;
  if (!image) image = XGetImage(display, root, x, y, width, height, AllPlanes, ZPixmap);
  if (!image) return fail("the server gave no picture");

  const Channel red = channel(image->red_mask), green = channel(image->green_mask),
                blue = channel(image->blue_mask);
  // The usual layout (four bytes a pixel, blue first) is read straight; any other through Xlib.
  const bool bgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                    image->red_mask == 0xff0000 && image->green_mask == 0xff00 &&
                    image->blue_mask == 0xff;
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int py = 0; py < height; ++py) {
    const auto* line = reinterpret_cast<const uint8_t*>(image->data) +
                       static_cast<size_t>(py) * image->bytes_per_line;
    for (int px = 0; px < width; ++px) {
      if (bgrx) {
        row[px * 3] = line[px * 4 + 2];
        row[px * 3 + 1] = line[px * 4 + 1];
        row[px * 3 + 2] = line[px * 4];
        continue;
      }
      unsigned long pixel = XGetPixel(image, px, py);
      row[px * 3] = scaled(pixel, red);
      row[px * 3 + 1] = scaled(pixel, green);
      row[px * 3 + 2] = scaled(pixel, blue);
    }
    if (std::fwrite(row.data(), 1, row.size(), stdout) != row.size())
      return fail("cannot write the picture");
  }
  if (shared) {
    XShmDetach(display, &segment);
    shmdt(segment.shmaddr);
    image->data = nullptr;
  }
  XDestroyImage(image);
  XCloseDisplay(display);
  return std::fflush(stdout) == 0 ? 0 : fail("cannot write the picture");
}
