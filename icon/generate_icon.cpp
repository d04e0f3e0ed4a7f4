// Draws the program's icons with cairo and writes the files committed beside this program:
//   img.b64           the window icon as base64 text of its ICO file (the program's `img`)
//   tessalin.ico      the same ICO file, for the Windows executable's icon resource
//   tessalin.png      the same picture, 256 x 256, for the desktop entry of an installed program
//   default_icon.b64  the theme's built-in 32 x 32 window icon as base64 text of a PNG file
// Usage: icon_generator OUTPUT_FOLDER. The output depends only on this source and cairo's
// rasteriser, so running it again gives the same bytes.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "icon/base64.h"
#include "icon/ico_image.h"

namespace {

using tessalin::icon::Pixels;

// Draws two icons as vector shapes on cairo image surfaces and writes them in several file forms.
// window_icon paints in layers from back to front and returns straight, not premultiplied, RGBA
// pixels. These go through ico_from_pixels for the ICO files, and back through surface_of into a
// cairo surface for the PNG. The small default icon goes from its surface to PNG bytes directly.
// Failures travel as exceptions to main, which prints them and sets the exit status.
constexpr int kWidth = 255;
constexpr int kHeight = 256;
constexpr double kPi = 3.14159265358979323846;

// Lets unique_ptr release cairo's objects, also when an exception leaves the drawing code.
struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

Surface new_surface(int width, int height) {
  Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  // cairo reports a failed creation through the surface's status and not by a null pointer, so the
  // status is what must be tested.
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("cairo: no surface");
  return s;
}

// Splits a 0xRRGGBB number into cairo's 0 to 1 range: 0x2b6cc4 becomes 43, 108 and 196, each
// divided by 255.
void rgb(cairo_t* cr, unsigned hex, double alpha = 1.0) {
  cairo_set_source_rgba(cr, (hex >> 16 & 0xff) / 255.0, (hex >> 8 & 0xff) / 255.0, (hex & 0xff) / 255.0,
                        alpha);
}

// Only the four corner arcs are given, clockwise from the top right. cairo_arc draws a line from
// the current point to its start, which makes the straight sides. The new sub-path keeps the first
// arc from being joined to an earlier point.
void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
  cairo_close_path(cr);
}

// The small line drawings of the frame, each inside a box of `s` x `s` at (x, y).
void draw_document(cairo_t* cr, double x, double y, double s) {
  const double l = x + s * 0.2, r = x + s * 0.8, t = y + s * 0.08, b = y + s * 0.92, fold = s * 0.22;
  cairo_move_to(cr, l, t);
  cairo_line_to(cr, r - fold, t);
  cairo_line_to(cr, r, t + fold);
  cairo_line_to(cr, r, b);
  cairo_line_to(cr, l, b);
  cairo_close_path(cr);
  // The folded corner is a sub-path of its own, so that it does not disturb the closed outline.
  cairo_move_to(cr, r - fold, t);
  cairo_line_to(cr, r - fold, t + fold);
  cairo_line_to(cr, r, t + fold);
  // Three lines of writing, at 0.45, 0.59 and 0.73 of the box height.
  for (int i = 0; i < 3; ++i) {
    const double ly = y + s * (0.45 + 0.14 * i);
    cairo_move_to(cr, l + s * 0.1, ly);
    cairo_line_to(cr, r - s * 0.1, ly);
  }
  // Stroking also empties the path, so the next drawing starts without leftovers. Colour and line
  // width are the caller's.
  cairo_stroke(cr);
}

void draw_folder(cairo_t* cr, double x, double y, double s) {
  const double l = x + s * 0.08, r = x + s * 0.92, t = y + s * 0.22, b = y + s * 0.82;
  cairo_move_to(cr, l, b);
  cairo_line_to(cr, l, t);
  // The tab: its top edge ends in a short slope down to the folder's upper edge.
  cairo_line_to(cr, l + s * 0.3, t);
  cairo_line_to(cr, l + s * 0.38, t + s * 0.1);
  cairo_line_to(cr, r, t + s * 0.1);
  cairo_line_to(cr, r, b);
  cairo_close_path(cr);
  cairo_move_to(cr, l, t + s * 0.22);
  cairo_line_to(cr, r, t + s * 0.22);
  cairo_stroke(cr);
}

void draw_monitor(cairo_t* cr, double x, double y, double s) {
  cairo_rectangle(cr, x + s * 0.08, y + s * 0.14, s * 0.84, s * 0.54);
  cairo_move_to(cr, x + s * 0.5, y + s * 0.68);
  cairo_line_to(cr, x + s * 0.5, y + s * 0.84);
  cairo_move_to(cr, x + s * 0.28, y + s * 0.86);
  cairo_line_to(cr, x + s * 0.72, y + s * 0.86);
  cairo_stroke(cr);
}

void draw_phone(cairo_t* cr, double x, double y, double s) {
  rounded_rect(cr, x + s * 0.3, y + s * 0.06, s * 0.4, s * 0.88, s * 0.08);
  cairo_move_to(cr, x + s * 0.3, y + s * 0.76);
  cairo_line_to(cr, x + s * 0.7, y + s * 0.76);
  // The outline is stroked before the button's circle is added; in one path, the fill would cover
  // the whole phone.
  cairo_stroke(cr);
  cairo_arc(cr, x + s * 0.5, y + s * 0.85, s * 0.035, 0, 2 * kPi);
  cairo_fill(cr);
}

void draw_laptop(cairo_t* cr, double x, double y, double s) {
  cairo_rectangle(cr, x + s * 0.2, y + s * 0.2, s * 0.6, s * 0.42);
  // The base is left open at the top, where the screen's lower edge already closes it.
  cairo_move_to(cr, x + s * 0.2, y + s * 0.62);
  cairo_line_to(cr, x + s * 0.06, y + s * 0.8);
  cairo_line_to(cr, x + s * 0.94, y + s * 0.8);
  cairo_line_to(cr, x + s * 0.8, y + s * 0.62);
  cairo_stroke(cr);
}

void draw_printer(cairo_t* cr, double x, double y, double s) {
  cairo_rectangle(cr, x + s * 0.28, y + s * 0.1, s * 0.44, s * 0.26);
  cairo_rectangle(cr, x + s * 0.08, y + s * 0.36, s * 0.84, s * 0.34);
  // The paper coming out starts at 0.58, inside the body that ends at 0.70; as nothing is filled,
  // both outlines stay visible.
  cairo_rectangle(cr, x + s * 0.28, y + s * 0.58, s * 0.44, s * 0.3);
  cairo_stroke(cr);
}

void draw_sheet(cairo_t* cr, double x, double y, double s) {
  const double l = x + s * 0.14, t = y + s * 0.14, w = s * 0.72, h = s * 0.72;
  cairo_rectangle(cr, l, t, w, h);
  // Two inner lines at thirds make three columns; the next loop's three lines at quarters make
  // four rows.
  for (int i = 1; i < 3; ++i) {
    cairo_move_to(cr, l + w * i / 3, t);
    cairo_line_to(cr, l + w * i / 3, t + h);
  }
  for (int i = 1; i < 4; ++i) {
    cairo_move_to(cr, l, t + h * i / 4);
    cairo_line_to(cr, l + w, t + h * i / 4);
  }
  cairo_stroke(cr);
}

void draw_drive(cairo_t* cr, double x, double y, double s) {
  rounded_rect(cr, x + s * 0.08, y + s * 0.3, s * 0.84, s * 0.4, s * 0.08);
  cairo_move_to(cr, x + s * 0.2, y + s * 0.5);
  cairo_line_to(cr, x + s * 0.55, y + s * 0.5);
  // Stroked first for the same reason as in draw_phone: the fill below is meant for the small lamp
  // alone.
  cairo_stroke(cr);
  cairo_arc(cr, x + s * 0.76, y + s * 0.5, s * 0.05, 0, 2 * kPi);
  cairo_fill(cr);
}

using Drawing = void (*)(cairo_t*, double, double, double);
// The order decides which drawing lands in which cell, and the number of entries must match the "%
// 8" in window_icon.
constexpr Drawing kDrawings[] = {draw_document, draw_folder, draw_monitor, draw_phone,
                                 draw_sheet,    draw_laptop, draw_printer, draw_drive};

// The window icon: a white square with curved corners, a frame of blue line drawings, a teal square
// with a soft shadow, a white disc and a black magnifying glass.
Pixels window_icon() {
  Surface surface = new_surface(kWidth, kHeight);
  Context context(cairo_create(surface.get()));
  cairo_t* cr = context.get();
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);

  // The half-pixel inset leaves the same narrow edge on all four sides, inside the surface.
  rounded_rect(cr, 0.5, 0.5, kWidth - 1.0, kHeight - 1.0, 38);
  rgb(cr, 0xffffff);
  cairo_fill(cr);

  // The frame: a 9 x 9 grid of cells, the middle 5 x 5 left to the teal square.
  const int cells = 9;
  const double margin = 8.0;
  // (255 - 16) / 9 is about 26.56 pixels, so cell edges do not fall on whole pixels.
  const double cell = (kWidth - 2 * margin) / cells;
  rgb(cr, 0x2b6cc4);
  cairo_set_line_width(cr, 1.4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  int n = 0;
  for (int row = 0; row < cells; ++row) {
    for (int col = 0; col < cells; ++col) {
      const bool middle = row >= 2 && row <= 6 && col >= 2 && col <= 6;
      // The corner cells lie in the curved corners of the white square.
      const bool corner = (row == 0 || row == cells - 1) && (col == 0 || col == cells - 1);
      if (middle || corner) continue;
      const double x = margin + col * cell + 2.0;
      // The picture is one pixel higher than wide, so the extra 0.5 centres the grid vertically.
      // The 2.0 and the "- 4.0" below leave a gap of two pixels around each drawing.
      const double y = margin + 0.5 + row * cell + 2.0;
      // n counts drawn cells only. Steps of 3 modulo 8 visit all eight drawings before one repeats
      // within a row: the first row takes 0, 3, 6, 1, 4, 7, 2. Adding the row shifts the sequence
      // further.
      kDrawings[(n * 3 + row) % 8](cr, x, y, cell - 4.0);
      ++n;
    }
  }

  // The teal square and its soft shadow, built up from faint layers.
  const double sx = margin + 2 * cell - 1.0, sy = sx + 0.5, side = 5 * cell + 2.0;
  // Each step grows the layer by 0.6 on every side around a square moved 3 right and 4 down. Where
  // all ten overlap, the black adds up to 1 - 0.965^10, about 30 percent, fading outwards.
  for (int i = 10; i >= 1; --i) {
    rounded_rect(cr, sx + 3 - i * 0.6, sy + 4 - i * 0.6, side + i * 1.2, side + i * 1.2, 22 + i * 0.6);
    rgb(cr, 0x000000, 0.035);
    cairo_fill(cr);
  }
  rounded_rect(cr, sx, sy, side, side, 22);
  // The gradient runs in picture coordinates from the square's top to its bottom, so it must
  // follow sy and side.
  cairo_pattern_t* teal = cairo_pattern_create_linear(0, sy, 0, sy + side);
  cairo_pattern_add_color_stop_rgb(teal, 0, 0x1f / 255.0, 0xa3 / 255.0, 0x9e / 255.0);
  cairo_pattern_add_color_stop_rgb(teal, 1, 0x11 / 255.0, 0x7a / 255.0, 0x78 / 255.0);
  cairo_set_source(cr, teal);
  cairo_fill(cr);
  // The context holds its own reference to the pattern, so this gives up only ours.
  cairo_pattern_destroy(teal);

  // The white disc and the magnifying glass on it.
  const double cx = kWidth / 2.0, cy = kHeight / 2.0;
  cairo_arc(cr, cx, cy, side * 0.37, 0, 2 * kPi);
  rgb(cr, 0xffffff);
  cairo_fill(cr);
  // The ring sits up and left of the middle to make room for the handle at the lower right.
  const double gx = cx - 8, gy = cy - 8, gr = side * 0.17;
  rgb(cr, 0x000000);
  cairo_set_line_width(cr, 8.0);
  cairo_arc(cr, gx, gy, gr, 0, 2 * kPi);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 11.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The handle starts 6 beyond the ring's radius. Its round end reaches about 48.1 from the disc's
  // middle, just inside the disc's radius of 49.9; a longer handle would run over the edge.
  const double d = gr + 6.0, len = 25.0;
  // y grows downwards in cairo, so the angle of 45 degrees points to the lower right.
  cairo_move_to(cr, gx + d * std::cos(kPi / 4), gy + d * std::sin(kPi / 4));
  cairo_line_to(cr, gx + (d + len) * std::cos(kPi / 4), gy + (d + len) * std::sin(kPi / 4));
  cairo_stroke(cr);
  // A thinner neck bridges the gap between the ring and the thick handle.
  cairo_set_line_width(cr, 5.0);
  cairo_move_to(cr, gx + (gr + 2.0) * std::cos(kPi / 4), gy + (gr + 2.0) * std::sin(kPi / 4));
  cairo_line_to(cr, gx + d * std::cos(kPi / 4), gy + d * std::sin(kPi / 4));
  cairo_stroke(cr);

  // cairo must finish pending drawing before the pixels are read directly from memory.
  cairo_surface_flush(surface.get());
  Pixels out;
  out.width = kWidth;
  out.height = kHeight;
  out.rgba.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  // Rows may be longer in memory than width * 4, so they are addressed by the stride.
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint32_t p;
      // ARGB32 pixels are 32-bit numbers in the machine's byte order; read as a number, alpha is
      // in the top byte on any machine.
      __builtin_memcpy(&p, data + y * stride + x * 4, 4);
      const unsigned a = p >> 24;
      // Undoes cairo's premultiplied alpha, rounding to nearest: c = 64 with a = 128 gives (16320
      // + 64) / 128 = 128. Fully transparent pixels become 0 to avoid dividing by zero.
      auto straight = [a](unsigned c) { return a == 0 ? 0u : (c * 255 + a / 2) / a; };
      std::uint8_t* q = out.rgba.data() + (static_cast<std::size_t>(y) * kWidth + x) * 4;
      q[0] = static_cast<std::uint8_t>(straight(p >> 16 & 0xff));
      q[1] = static_cast<std::uint8_t>(straight(p >> 8 & 0xff));
      q[2] = static_cast<std::uint8_t>(straight(p & 0xff));
      q[3] = static_cast<std::uint8_t>(a);
    }
  }
  return out;
}

// The theme's built-in icon: a golden sun on the theme's dark background, in a square with curved corners.
void draw_default_icon(cairo_t* cr) {
  rounded_rect(cr, 0.5, 0.5, 31, 31, 6);
  rgb(cr, 0x002b36);
  cairo_fill(cr);
  rgb(cr, 0xbc951a);
  cairo_arc(cr, 16, 16, 6.5, 0, 2 * kPi);
  cairo_fill(cr);
  cairo_set_line_width(cr, 2.0);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Eight rays, 45 degrees apart. Each begins with its own move, so one stroke after the loop
  // draws them all.
  for (int i = 0; i < 8; ++i) {
    const double a = i * kPi / 4;
    cairo_move_to(cr, 16 + 9.5 * std::cos(a), 16 + 9.5 * std::sin(a));
    cairo_line_to(cr, 16 + 12.5 * std::cos(a), 16 + 12.5 * std::sin(a));
  }
  cairo_stroke(cr);
}

// cairo hands over the PNG in pieces; closure is the string that png_bytes passes, and the pieces
// are appended in order.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string png_bytes(cairo_surface_t* surface) {
  std::string out;
  if (cairo_surface_write_to_png_stream(surface, append_bytes, &out) != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cairo: cannot write PNG");
  }
  return out;
}

// A cairo surface (premultiplied) of `image`, `width` x `height`, the image at the top left.
Surface surface_of(const Pixels& image, int width, int height) {
  // The target must be at least as large as the image, since the loops run over the image's size
  // and do not clip. What the image does not cover stays transparent.
  Surface surface = new_surface(width, height);
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t* q = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
      const unsigned a = q[3];
      // Premultiplies with rounding, the reverse of the step in window_icon: c = 128 with a = 128
      // gives 16511 / 255 = 64.
      auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
      const std::uint32_t p = a << 24 | pre(q[0]) << 16 | pre(q[1]) << 8 | pre(q[2]);
      __builtin_memcpy(data + y * stride + x * 4, &p, 4);
    }
  }
  // Tells cairo that the pixels were changed behind its back, so that it does not use older
  // contents.
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing before the test lets a failure to write the buffered rest show in the stream's state
  // too.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace

// Gives 2 for wrong usage, 1 for a failure while drawing or writing, and 0 on success. Files
// written before a failure stay in the folder.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: icon_generator OUTPUT_FOLDER\n", stderr);
    return 2;
  }
  try {
    const std::string folder = argv[1];
    const Pixels icon = window_icon();
    const std::string ico = tessalin::icon::ico_from_pixels(icon);
    // The same bytes go into both files, so the resource icon and the base64 text cannot differ.
    write_file(folder + "/tessalin.ico", ico);
    write_file(folder + "/img.b64", tessalin::icon::base64_encode(ico));
    // The picture is 255 wide, so the PNG gets one transparent column at its right edge.
    write_file(folder + "/tessalin.png", png_bytes(surface_of(icon, 256, 256).get()));

    Surface small = new_surface(32, 32);
    {
      // The inner block ends the context before the surface is encoded below.
      Context cr(cairo_create(small.get()));
      draw_default_icon(cr.get());
    }
    write_file(folder + "/default_icon.b64", tessalin::icon::base64_encode(png_bytes(small.get())));
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "icon_generator: %s\n", failure.what());
    return 1;
  }
}
