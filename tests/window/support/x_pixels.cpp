// Reading windows' pixels and icon properties from the X server.
#include "support/x_pixels.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <tk.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "window/tk.h"

namespace tessalin::testing {
namespace {

// Reads pixels and icon sizes back from the X server, so tests see what was drawn and not what Tk
// was told to draw. The capture functions first let Tk finish its redraws, then sync with the
// server, and share read_pixels, which turns the server's pixel format into 0xRRGGBB through
// channel. Both icon functions end in icon_sizes: one starts from a Tk path in this process, the
// other opens its own connection and looks for a title.
unsigned channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  const int shift = __builtin_ctzl(mask);
  const unsigned long value = (pixel & mask) >> shift;
  const unsigned long max = mask >> shift;
  // Scales a channel of any width to 0..255. Mask 0xf800 gives shift 11 and max 31, so a value of
  // 31 becomes 255 and 16 becomes 131.
  return static_cast<unsigned>(value * 255 / max);
}

// The sizes stored in a _NET_WM_ICON property of `window`.
std::vector<IconSize> icon_sizes(Display* display, Window window) {
  std::vector<IconSize> sizes;
  const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1 << 24, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) != Success) {
    return sizes;
  }
  if (data && format == 32) {
    const auto* values = reinterpret_cast<const long*>(data);  // format 32 comes as longs
    unsigned long at = 0;
    // Each picture is its width, its height and then width * height pixels. A 16x16 picture
    // followed by a 32x32 one starts at 0 and 258, and the walk ends at 1284.
    while (at + 2 <= count) {
      const long w = values[at], h = values[at + 1];
      sizes.push_back({w, h});
      // The odd size is still reported, but no position of a next picture can be worked out from
      // it.
      if (w <= 0 || h <= 0) break;
      at += 2 + static_cast<unsigned long>(w) * static_cast<unsigned long>(h);
    }
  }
  if (data) XFree(data);
  return sizes;
}

Tk_Window tk_window(Tcl_Interp* interp, const std::string& path) {
  Tk_Window main = Tk_MainWindow(interp);
  // An interpreter without a main window ends in the same exception as an unknown path.
  Tk_Window win = main ? Tk_NameToWindow(interp, path.c_str(), main) : nullptr;
  if (!win) throw std::runtime_error("no Tk window " + path);
  return win;
}

}  // namespace

std::string WindowPixels::colour_at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("pixel outside the window");
  // Room for '#', six digits and the closing null.
  char text[8];
  std::snprintf(text, sizeof text, "#%06x", rgb[static_cast<std::size_t>(y) * width + x]);
  return text;
}

namespace {

WindowPixels read_pixels(Display* display, Window window, int x, int y, int width, int height) {
  WindowPixels out;
  out.width = width;
  out.height = height;
  // The rectangle must lie within the drawable and on the screen; otherwise the server raises an X
  // error, which goes to the error handler.
  XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) throw std::runtime_error("cannot read the pixels");
  out.rgb.resize(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const unsigned long p = XGetPixel(image, col, row);
      // The image's own masks say where each colour lies, so no fixed pixel layout is assumed.
      // Rows are stored one after another, as colour_at expects.
      out.rgb[static_cast<std::size_t>(row) * width + col] = channel(p, image->red_mask) << 16 |
                                                             channel(p, image->green_mask) << 8 |
                                                             channel(p, image->blue_mask);
    }
  }
  XDestroyImage(image);
  return out;
}

}  // namespace

WindowPixels capture_window(Tcl_Interp* interp, const std::string& path) {
  window::tk::call(interp, {"update"});
  Tk_Window win = tk_window(interp, path);
  Display* display = Tk_Display(win);
  // update makes Tk issue its drawing requests; XSync waits until the server has carried them out.
  XSync(display, False);
  // Checked before the read, because XGetImage on an unmapped window is an X error.
  if (!Tk_IsMapped(win)) throw std::runtime_error(path + " is not mapped");
  return read_pixels(display, Tk_WindowId(win), 0, 0, Tk_Width(win), Tk_Height(win));
}

WindowPixels capture_screen(Tcl_Interp* interp, int x, int y, int width, int height) {
  window::tk::call(interp, {"update"});
  Display* display = Tk_Display(tk_window(interp, "."));
  XSync(display, False);
  // Reading from the root window makes x and y screen coordinates and includes the windows shown
  // there.
  return read_pixels(display, DefaultRootWindow(display), x, y, width, height);
}

void write_png(Tcl_Interp* interp, const WindowPixels& pixels, const std::string& file) {
  std::vector<unsigned char> rgb(pixels.rgb.size() * 3);
  for (std::size_t i = 0; i < pixels.rgb.size(); ++i) {
    // Splits 0xRRGGBB into three bytes in that order: 0x12a4ff becomes 12, a4, ff. The casts drop
    // the higher bits.
    rgb[3 * i] = static_cast<unsigned char>(pixels.rgb[i] >> 16);
    rgb[3 * i + 1] = static_cast<unsigned char>(pixels.rgb[i] >> 8);
    rgb[3 * i + 2] = static_cast<unsigned char>(pixels.rgb[i]);
  }
  const std::string name = window::tk::call(interp, {"image", "create", "photo"});
  Tk_PhotoHandle photo = Tk_FindPhoto(interp, name.c_str());
  Tk_PhotoImageBlock block{};
  // The block points into rgb, which has to live until Tk_PhotoPutBlock has returned.
  block.pixelPtr = rgb.data();
  block.width = pixels.width;
  block.height = pixels.height;
  block.pitch = pixels.width * 3;
  block.pixelSize = 3;
  block.offset[0] = 0;
  block.offset[1] = 1;
  block.offset[2] = 2;
  block.offset[3] = 0;
  const bool put = photo && Tk_PhotoPutBlock(interp, photo, &block, 0, 0, pixels.width, pixels.height,
                                             TK_PHOTO_COMPOSITE_SET) == TCL_OK;
  // The photo image belongs to the interpreter and would outlast this call, so it is deleted on
  // success and on failure alike.
  try {
    if (!put) throw std::runtime_error("cannot fill a photo image");
    window::tk::call(interp, {name, "write", file, "-format", "png"});
  } catch (...) {
    window::tk::call(interp, {"image", "delete", name});
    throw;
  }
  window::tk::call(interp, {"image", "delete", name});
}

std::vector<IconSize> wm_icons_of_toplevel(Tcl_Interp* interp, const std::string& toplevel) {
  window::tk::call(interp, {"update", "idletasks"});
  Tk_Window win = tk_window(interp, toplevel);
  Display* display = Tk_Display(win);
  XSync(display, False);
  // Tk keeps each top-level window inside a wrapper of its own, the window that carries the
  // properties for the window manager: the ancestor that is a child of the root window.
  Window window = Tk_WindowId(win);
  // Climbs one parent at a time and stops at the window whose parent is the root.
  for (;;) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) break;
    // The child list is not used here, but Xlib allocates it on each query.
    if (children) XFree(children);
    if (parent == root || parent == 0) break;
    window = parent;
  }
  return icon_sizes(display, window);
}

std::vector<ProgramWindow> program_windows(const std::string& title) {
  // The deleter closes the connection on each way out, the early return and exceptions included.
  std::unique_ptr<Display, int (*)(Display*)> display(XOpenDisplay(nullptr), XCloseDisplay);
  if (!display) throw std::runtime_error("cannot open the X display");
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<ProgramWindow> found;
  if (!XQueryTree(display.get(), DefaultRootWindow(display.get()), &root, &parent, &children, &count))
    return found;
  for (unsigned int i = 0; i < count; ++i) {
    char* name = nullptr;
    if (XFetchName(display.get(), children[i], &name) && name) {
      if (title == name) {
        // The sizes are read at once, while the connection that found the window is open.
        found.push_back({children[i], icon_sizes(display.get(), children[i])});
      }
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

}  // namespace tessalin::testing
