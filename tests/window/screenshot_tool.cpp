// window_screenshot OUT.png [X Y WIDTH HEIGHT]: writes the X display's root window (or the given
// rectangle of it) to a PNG file. Used by screenshot.sh.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>

// Copies the root window, or the given rectangle, into an XImage, repacks each pixel for cairo and
// writes the PNG. Exits with 2 for a wrong number of arguments, 1 when the display, the reading or
// the writing fails, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2 && argc != 6) {
    std::fprintf(stderr, "usage: %s OUT.png [X Y WIDTH HEIGHT]\n", argv[0]);
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "cannot open the X display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  XWindowAttributes attributes;
  XGetWindowAttributes(display, root, &attributes);
  int x = 0, y = 0, width = attributes.width, height = attributes.height;
  if (argc == 6) {
    x = std::atoi(argv[2]);
    y = std::atoi(argv[3]);
    width = std::atoi(argv[4]);
    height = std::atoi(argv[5]);
  }
  // The rectangle must lie within the root window, or the X server answers with a BadMatch error.
  XImage* image = XGetImage(display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height),
                            AllPlanes, ZPixmap);
  if (!image) {
    std::fprintf(stderr, "cannot read the screen\n");
    return 1;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  cairo_surface_flush(surface);
  for (int row = 0; row < height; ++row) {
    // The stride is in bytes and may exceed width * 4, so each row's start is computed from it.
    auto* out = reinterpret_cast<unsigned int*>(data + row * stride);
    for (int col = 0; col < width; ++col) {
      const unsigned long pixel = XGetPixel(image, col, row);
      // The mask's trailing zeros give the shift: with the mask 0xFF00 it is 8, and pixel 0x123456
      // yields 0x34. This copes with displays that order their channels differently.
      const unsigned r = (pixel & image->red_mask) >> __builtin_ctzl(image->red_mask);
      const unsigned g = (pixel & image->green_mask) >> __builtin_ctzl(image->green_mask);
      const unsigned b = (pixel & image->blue_mask) >> __builtin_ctzl(image->blue_mask);
      out[col] = (r << 16) | (g << 8) | b;
    }
  }
  // Cairo must be told about pixels written behind its back before it uses the surface again.
  cairo_surface_mark_dirty(surface);
  const cairo_status_t status = cairo_surface_write_to_png(surface, argv[1]);
  cairo_surface_destroy(surface);
  XDestroyImage(image);
  XCloseDisplay(display);
  if (status != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "cannot write %s: %s\n", argv[1], cairo_status_to_string(status));
    return 1;
  }
  return 0;
}
