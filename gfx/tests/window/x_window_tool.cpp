// A small X client for the window tests, for what xdotool cannot do:
//   x_window_tool compare WINDOW SHOT.png   the window shows the PNG, scaled by a
//                                           whole factor and letterboxed in black
//   x_window_tool close WINDOW              asks the window to close, as a window
//                                           manager's close button does
//   x_window_tool size WINDOW               prints "WIDTHxHEIGHT"
//   x_window_tool place WINDOW              prints "WIDTHxHEIGHT+X+Y", X and Y on
//                                           the screen
// WINDOW is a window id as xdotool prints it. Exit code 0 on success, 1 on a
// mismatch, 2 on a usage or X error.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "png_image.h"

namespace {

int ColourShift(unsigned long mask) {
  int shift = 0;
  while (mask != 0 && (mask & 1) == 0) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

uint32_t RgbOf(const XImage* image, unsigned long pixel) {
  auto channel = [&](unsigned long mask) {
    return static_cast<uint32_t>((pixel & mask) >> ColourShift(mask)) & 0xFF;
  };
  return channel(image->red_mask) << 16 | channel(image->green_mask) << 8 |
         channel(image->blue_mask);
}

int Compare(Display* display, Window window, const std::string& png_path) {
  auto shot = regionfx_test::ReadIndexedPng(png_path);
  if (!shot) {
    std::fprintf(stderr, "cannot read %s\n", png_path.c_str());
    return 2;
  }
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 2;
  int w = attributes.width;
  int h = attributes.height;
  int scale = std::min(w / shot->width, h / shot->height);
  if (scale < 1) {
    std::fprintf(stderr, "window %dx%d is smaller than the picture\n", w, h);
    return 1;
  }
  int left = (w - shot->width * scale) / 2;
  int top = (h - shot->height * scale) / 2;
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (image == nullptr) return 2;
  long mismatches = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      int sx = (x - left) / scale;
      int sy = (y - top) / scale;
      bool inside = x >= left && y >= top && sx < shot->width && sy < shot->height;
      uint32_t want = inside ? shot->palette[shot->At(sx, sy)] : 0;
      uint32_t got = RgbOf(image, XGetPixel(image, x, y));
      if (got != want && mismatches++ < 5) {
        std::fprintf(stderr, "window pixel %d,%d is %06X, picture %06X\n", x, y, got, want);
      }
    }
  }
  XDestroyImage(image);
  std::printf("window %dx%d, scale %d, offset %d,%d, %ld pixels differ\n", w, h, scale, left, top,
              mismatches);
  return mismatches == 0 ? 0 : 1;
}

int Close(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  if (XSendEvent(display, window, False, NoEventMask, &event) == 0) return 2;
  XSync(display, False);
  return 0;
}

int Size(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 2;
  std::printf("%dx%d\n", attributes.width, attributes.height);
  return 0;
}

int Place(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 2;
  int x = 0;
  int y = 0;
  Window child = 0;
  if (XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) == 0) {
    return 2;
  }
  std::printf("%dx%d+%d+%d\n", attributes.width, attributes.height, x, y);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: x_window_tool compare|close|size|place WINDOW [SHOT.png]\n", stderr);
    return 2;
  }
  std::string command = argv[1];
  Window window = std::strtoul(argv[2], nullptr, 0);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fputs("cannot open the X display\n", stderr);
    return 2;
  }
  int rc = 2;
  if (command == "compare" && argc == 4) {
    rc = Compare(display, window, argv[3]);
  } else if (command == "close" && argc == 3) {
    rc = Close(display, window);
  } else if (command == "size" && argc == 3) {
    rc = Size(display, window);
  } else if (command == "place" && argc == 3) {
    rc = Place(display, window);
  } else {
    std::fputs("usage: x_window_tool compare|close|size|place WINDOW [SHOT.png]\n", stderr);
  }
  XCloseDisplay(display);
  return rc;
}
