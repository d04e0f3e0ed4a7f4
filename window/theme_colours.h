// The colours of the theme "solar" and the two rules that derive further colours from them.
#pragma once

#include <string>
#include <string_view>

namespace tessalin::window {

// The sixteen named colours of "solar", as the theme stores them ("#" and six hex digits).
namespace solar {
inline constexpr const char* primary = "#bc951a";
inline constexpr const char* secondary = "#94a2a4";
inline constexpr const char* success = "#44aca4";
inline constexpr const char* info = "#3f98d7";
inline constexpr const char* warning = "#d05e2f";
inline constexpr const char* danger = "#d95092";
inline constexpr const char* light = "#A9BDBD";
inline constexpr const char* dark = "#073642";
inline constexpr const char* bg = "#002B36";
inline constexpr const char* fg = "#ffffff";
inline constexpr const char* selectbg = "#0b5162";
inline constexpr const char* selectfg = "#ffffff";
inline constexpr const char* border = "#00252e";
inline constexpr const char* inputfg = "#A9BDBD";
inline constexpr const char* inputbg = "#073642";
inline constexpr const char* active = "#002730";
}  // namespace solar

// A colour as three channels of 0 to 255.
struct Rgb {
  int red = 0;
  int green = 0;
  int blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// Reads "#rrggbb" (either case). Throws std::invalid_argument for anything else.
Rgb parse_colour(std::string_view text);

// "#rrggbb" in lower case.
std::string colour_text(Rgb colour);

// Blend of `a` over `b` at weight `w` (0 to 1): per channel w*a + (1-w)*b in floating point, cut
// toward zero. Gives lower-case "#rrggbb".
std::string blend(std::string_view a, std::string_view b, double w);

// Value shift of `colour` by `d`: the HSV value multiplied by 1 + d, a product above 1 becoming 0.95
// and one below 0.05 becoming 0.05, hue and saturation kept; channels cut toward zero.
std::string value_shift(std::string_view colour, double d);

// The text colour of a coloured style named by `keyword` ("light", "dark", "primary", ...).
std::string style_foreground(std::string_view keyword);

// The colour that a style keyword names ("primary", "warning", "light", ...). Throws
// std::invalid_argument for a name that is no colour of the theme.
std::string keyword_colour(std::string_view keyword);

// The derived colours that the windows show, each computed by the rules above.
struct DerivedColours {
  std::string disabled_text;    // blend of fg over bg at 0.3
  std::string disabled_face;    // blend of fg over bg at 0.1
  std::string primary_hover;    // blend of primary over bg at 0.9
  std::string primary_pressed;  // blend of primary over bg at 0.8
  std::string warning_hover;    // blend of warning over bg at 0.9
  std::string warning_pressed;  // blend of warning over bg at 0.8
  std::string progress_trough;  // value shift of selectbg by -0.2
};
const DerivedColours& derived_colours();

// Hover and pressed colours of a button of colour `c`.
std::string button_hover(std::string_view c);
std::string button_pressed(std::string_view c);

}  // namespace tessalin::window
