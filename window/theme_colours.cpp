// Colour arithmetic of the theme: parsing, blending, value shifts, the derived colours.
#include "window/theme_colours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace tessalin::window {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A channel fraction (0 to 1) back to 0 to 255, cut toward zero.
int channel(double fraction) { return std::clamp(static_cast<int>(fraction * 255.0), 0, 255); }

// All three are fractions; `h` is the part of a full turn round the colour circle, with red at 0.
struct Hsv {
  double h, s, v;
};

// The standard RGB-to-HSV conversion on fractions.
Hsv to_hsv(double r, double g, double b) {
  const double maxc = std::max({r, g, b});
  const double minc = std::min({r, g, b});
  // Greys leave here, before the divisions by `span` and, for black, by `maxc`, which would be
  // zero.
  if (maxc == minc) return {0.0, 0.0, maxc};
  const double span = maxc - minc;
  const double s = span / maxc;
  const double rc = (maxc - r) / span;
  const double gc = (maxc - g) / span;
  const double bc = (maxc - b) / span;
  double h;
  if (r == maxc) {
    // The hue is counted in sixths of the circle from the strongest channel: red at 0, green at 2,
    // blue at 4. The other two channels move it by at most 1 either way.
    h = bc - gc;
  } else if (g == maxc) {
    h = 2.0 + rc - bc;
  } else {
    h = 4.0 + gc - rc;
  }
  h = h / 6.0;
  // Brings a negative hue, from reds leaning to blue, back into the circle: -0.1 becomes 0.9.
  h -= std::floor(h);
  return {h, s, maxc};
}

// The standard HSV-to-RGB conversion on fractions.
void from_hsv(const Hsv& c, double& r, double& g, double& b) {
  if (c.s == 0.0) {
    r = g = b = c.v;
    return;
  }
  // `i` is the sixth of the circle and `f` the position within it; hue 0.75 gives 4.5, so sector 4
  // and `f` 0.5.
  const int i = static_cast<int>(c.h * 6.0);
  const double f = c.h * 6.0 - i;
  const double p = c.v * (1.0 - c.s);
  const double q = c.v * (1.0 - c.s * f);
  const double t = c.v * (1.0 - c.s * (1.0 - f));
  // The remainder folds a hue that rounded up to 1.0 back to sector 0; the default case is sector
  // 5.
  switch (i % 6) {
    case 0:
      r = c.v, g = t, b = p;
      break;
    case 1:
      r = q, g = c.v, b = p;
      break;
    case 2:
      r = p, g = c.v, b = t;
      break;
    case 3:
      r = p, g = q, b = c.v;
      break;
    case 4:
      r = t, g = p, b = c.v;
      break;
    default:
      r = c.v, g = p, b = q;
      break;
  }
}

}  // namespace

Rgb parse_colour(std::string_view text) {
  // The exact length makes the indexes 1 to 6 below valid.
  if (text.size() != 7 || text[0] != '#') throw std::invalid_argument("no colour: " + std::string(text));
  int channels[3];
  for (int i = 0; i < 3; ++i) {
    const int high = hex_digit(text[1 + 2 * i]);
    const int low = hex_digit(text[2 + 2 * i]);
    if (high < 0 || low < 0) throw std::invalid_argument("no colour: " + std::string(text));
    channels[i] = high * 16 + low;
  }
  return {channels[0], channels[1], channels[2]};
}

std::string colour_text(Rgb colour) {
  // Seven characters and the closing null; the masks hold each channel to two digits so that the
  // text fits.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", colour.red & 0xff, colour.green & 0xff,
                colour.blue & 0xff);
  return buffer;
}

std::string blend(std::string_view a, std::string_view b, double w) {
  const Rgb ca = parse_colour(a);
  const Rgb cb = parse_colour(b);
  // Hover of primary, #bc951a over #002B36 at 0.9: red 169.2, green 138.4 and blue 28.8 are cut to
  // 169, 138 and 28, giving #a98a1c.
  auto mix = [w](int x, int y) { return std::clamp(static_cast<int>(w * x + (1.0 - w) * y), 0, 255); };
  return colour_text({mix(ca.red, cb.red), mix(ca.green, cb.green), mix(ca.blue, cb.blue)});
}

std::string value_shift(std::string_view colour, double d) {
  const Rgb c = parse_colour(colour);
  Hsv hsv = to_hsv(c.red / 255.0, c.green / 255.0, c.blue / 255.0);
  const double v = hsv.v * (1.0 + d);
  // For selectbg #0b5162 and `d` -0.2, the value 98/255 falls to about 0.307, within the limits;
  // the channels 8.8, 64.8 and 78.4 are cut to give #08404e.
  hsv.v = v > 1.0 ? 0.95 : v < 0.05 ? 0.05 : v;
  double r, g, b;
  from_hsv(hsv, r, g, b);
  return colour_text({channel(r), channel(g), channel(b)});
}

std::string keyword_colour(std::string_view keyword) {
  struct Named {
    std::string_view name;
    const char* value;
  };
  static constexpr Named kNamed[] = {
      {"primary", solar::primary}, {"secondary", solar::secondary}, {"success", solar::success},
      {"info", solar::info},       {"warning", solar::warning},     {"danger", solar::danger},
      {"light", solar::light},     {"dark", solar::dark},
  };
  // The match is exact, case included.
  for (const Named& n : kNamed) {
    if (n.name == keyword) return n.value;
  }
  throw std::invalid_argument("no colour keyword: " + std::string(keyword));
}

std::string style_foreground(std::string_view keyword) {
  if (keyword == "light") return solar::dark;
  if (keyword == "dark") return solar::light;
  // Unlike keyword_colour, an unknown keyword is not refused but gets this colour.
  return solar::selectfg;
}

std::string button_hover(std::string_view c) { return blend(c, solar::bg, 0.9); }
std::string button_pressed(std::string_view c) { return blend(c, solar::bg, 0.8); }

const DerivedColours& derived_colours() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The values must follow the field order of DerivedColours: all are strings, so a swap would
  // still compile.
  static const DerivedColours colours{
      blend(solar::fg, solar::bg, 0.3),   blend(solar::fg, solar::bg, 0.1), button_hover(solar::primary),
      button_pressed(solar::primary),     button_hover(solar::warning),     button_pressed(solar::warning),
      value_shift(solar::selectbg, -0.2),
  };
  return colours;
}

}  // namespace tessalin::window
