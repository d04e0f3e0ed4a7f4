// What the X server shows of the program's windows: the pixels of a Tk window, and the icons that a
// top-level window offers the window manager (_NET_WM_ICON).
#pragma once

#include <tcl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tessalin::testing {

// The pixels of one window as the X server holds them, each 0xRRGGBB.
struct WindowPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> rgb;
  // "#rrggbb" of the pixel at (x, y).
  std::string colour_at(int x, int y) const;
};

// The pixels of the Tk window `path` of `interp`, after every pending redraw; the parts that another
// window covers are undefined. Throws when the window is not mapped.
WindowPixels capture_window(Tcl_Interp* interp, const std::string& path);

// The pixels of the rectangle (x, y, width, height) of the screen, where windows overlap as shown.
WindowPixels capture_screen(Tcl_Interp* interp, int x, int y, int width, int height);

// Writes `pixels` as a PNG file through a Tk photo image.
void write_png(Tcl_Interp* interp, const WindowPixels& pixels, const std::string& file);

// Width and height of each picture in the _NET_WM_ICON property of the Tk top-level window
// `toplevel`, in the order they are stored.
struct IconSize {
  long width = 0;
  long height = 0;
  friend bool operator==(const IconSize&, const IconSize&) = default;
};
std::vector<IconSize> wm_icons_of_toplevel(Tcl_Interp* interp, const std::string& toplevel);

// The top-level windows titled `title` on $DISPLAY, each with its icon sizes; for tests of the program
// as a separate process.
struct ProgramWindow {
  unsigned long window = 0;
  std::vector<IconSize> icons;
};
std::vector<ProgramWindow> program_windows(const std::string& title);

}  // namespace tessalin::testing
