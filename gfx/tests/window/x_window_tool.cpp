// A small X client for the window tests, for what xdotool cannot do:
//   x_window_tool compare WINDOW SHOT.png   the window shows the PNG, scaled by a
//                                           whole factor and letterboxed in black
//   x_window_tool close WINDOW              asks the window to close, as a window
//                                           manager's close button does
//   x_window_tool size WINDOW               prints "WIDTHxHEIGHT"
//   x_window_tool place WINDOW              prints "WIDTHxHEIGHT+X+Y", X and Y on
//                                           the screen
//   x_window_tool frame WINDOW              the same of the window with the frame
//                                           its window manager says it drew
//   x_window_tool destroy WINDOW            destroys the window from outside
//   x_window_tool wm 0                      exit code 0 once an EWMH window
//                                           manager runs on the screen, else 1
//   x_window_tool watch WINDOW RRGGBB N MS  takes N pictures of the window MS ms
//                                           apart; prints how many hold no pixel
//                                           of that colour, and how many do
//   x_window_tool colour WINDOW X Y         prints the RRGGBB of window pixel X,Y
//   x_window_tool frames WINDOW N MS RRGGBB...
//                                           takes N pictures MS ms apart; prints
//                                           how many are each one colour of the
//                                           list (black, the border, aside),
//                                           how many show more, and the colours
//                                           of the list seen
// WINDOW is a window id as xdotool prints it. Exit code 0 on success, 1 on a
// mismatch, 2 on a usage or X error.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
  auto shot = regionfx_test::ReadRgbPng(png_path);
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
      uint32_t want = inside ? shot->At(sx, sy) : 0;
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

int Frame(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return 2;
  int x = 0;
  int y = 0;
  Window child = 0;
  if (XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child) == 0) {
    return 2;
  }
  // Left, right, top, bottom; on the window itself or, for some window
  // managers, on the frame's child that holds it: looked for from the window up.
  long extents[4] = {0, 0, 0, 0};
  Atom name = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  for (Window w = window; name != None && w != 0 && w != attributes.root;) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, w, name, 0, 4, False, XA_CARDINAL, &type, &format, &count,
                           &after, &data) == Success &&
        data != nullptr && count == 4) {
      for (int i = 0; i < 4; ++i) extents[i] = reinterpret_cast<long*>(data)[i];
      XFree(data);
      break;
    }
    if (data != nullptr) XFree(data);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int n = 0;
    if (XQueryTree(display, w, &root, &parent, &children, &n) == 0) break;
    if (children != nullptr) XFree(children);
    w = parent;
  }
  std::printf("%ldx%ld+%ld+%ld\n", attributes.width + extents[0] + extents[1],
              attributes.height + extents[2] + extents[3], x - extents[0], y - extents[2]);
  return 0;
}

int WindowManager(Display* display) {
  Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type == XA_WINDOW && count == 1 ? 0 : 1;
}

int Destroy(Display* display, Window window) {
  XDestroyWindow(display, window);
  XSync(display, False);
  return 0;
}

int Watch(Display* display, Window window, uint32_t colour, int count, int ms) {
  int without = 0;
  int with = 0;
  for (int i = 0; i < count; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return 2;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return 2;
    bool found = false;
    for (int y = 0; y < attributes.height && !found; ++y) {
      for (int x = 0; x < attributes.width; ++x) {
        if (RgbOf(image, XGetPixel(image, x, y)) == colour) {
          found = true;
          break;
        }
      }
    }
    XDestroyImage(image);
    ++(found ? with : without);
    timespec pause{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000};
    nanosleep(&pause, nullptr);
  }
  std::printf("%d without, %d with\n", without, with);
  return 0;
}

XImage* Picture(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return nullptr;
  return XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                   static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
}

int Colour(Display* display, Window window, int x, int y) {
  XImage* image = Picture(display, window);
  if (image == nullptr) return 2;
  const bool inside = x >= 0 && y >= 0 && x < image->width && y < image->height;
  if (inside) std::printf("%06X\n", RgbOf(image, XGetPixel(image, x, y)));
  XDestroyImage(image);
  return inside ? 0 : 2;
}

// A picture is whole when all its pixels but black ones are one colour of the
// list; anything else (two colours, or one not listed) is torn.
int Frames(Display* display, Window window, int count, int ms, const std::vector<uint32_t>& list) {
  int whole = 0;
  int torn = 0;
  std::vector<bool> seen(list.size(), false);
  for (int i = 0; i < count; ++i) {
    XImage* image = Picture(display, window);
    if (image == nullptr) return 2;
    bool one = true;
    uint32_t first = 0;
    for (int y = 0; y < image->height && one; ++y) {
      for (int x = 0; x < image->width; ++x) {
        const uint32_t c = RgbOf(image, XGetPixel(image, x, y));
        if (c == 0) continue;
        if (first == 0) first = c;
        if (c != first) {
          one = false;
          break;
        }
      }
    }
    XDestroyImage(image);
    const auto at = std::find(list.begin(), list.end(), first);
    if (one && first != 0 && at != list.end()) {
      ++whole;
      seen[static_cast<size_t>(at - list.begin())] = true;
    } else if (first != 0) {
      ++torn;
    }
    timespec pause{ms / 1000, static_cast<long>(ms % 1000) * 1'000'000};
    nanosleep(&pause, nullptr);
  }
  std::printf("%d whole, %d torn, %ld colours seen\n", whole, torn,
              static_cast<long>(std::count(seen.begin(), seen.end(), true)));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs(
        "usage: x_window_tool compare|close|size|place|frame|destroy|watch|colour|frames|wm WINDOW "
        "[ARGS]\n",
        stderr);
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
  } else if (command == "frame" && argc == 3) {
    rc = Frame(display, window);
  } else if (command == "wm" && argc == 3) {
    rc = WindowManager(display);
  } else if (command == "destroy" && argc == 3) {
    rc = Destroy(display, window);
  } else if (command == "colour" && argc == 5) {
    rc = Colour(display, window, std::atoi(argv[3]), std::atoi(argv[4]));
  } else if (command == "frames" && argc >= 6) {
    std::vector<uint32_t> list;
    for (int i = 5; i < argc; ++i) {
      list.push_back(static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 16)));
    }
    rc = Frames(display, window, std::atoi(argv[3]), std::atoi(argv[4]), list);
  } else if (command == "watch" && argc == 6) {
    rc = Watch(display, window, static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 16)),
               std::atoi(argv[4]), std::atoi(argv[5]));
  } else {
    std::fputs(
        "usage: x_window_tool compare|close|size|place|frame|destroy|watch|colour|frames|wm WINDOW "
        "[ARGS]\n",
        stderr);
  }
  XCloseDisplay(display);
  return rc;
}
