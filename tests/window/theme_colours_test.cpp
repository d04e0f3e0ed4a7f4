// The colour rules of the theme: blends and value shifts, checked against the derived colours that the
// windows are meant to show.
#include "window/theme_colours.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tessalin::testing {
namespace {

using namespace window;

TEST(ThemeColours, DerivedColoursAreTheDocumentedOnes) {
  const DerivedColours& d = derived_colours();
  EXPECT_EQ(d.disabled_text, "#4c6a72");
  EXPECT_EQ(d.disabled_face, "#19404a");
  EXPECT_EQ(d.primary_hover, "#a98a1c");
  EXPECT_EQ(d.primary_pressed, "#967f1f");
  EXPECT_EQ(d.warning_hover, "#bb582f");
  EXPECT_EQ(d.warning_pressed, "#a65330");
  EXPECT_EQ(d.progress_trough, "#08404e");
}

struct BlendCase {
  const char* a;
  const char* b;
  double w;
  const char* expected;
};

TEST(ThemeColours, BlendCutsTowardZeroAndWritesLowerCase) {
  const BlendCase cases[] = {
      {"#FFFFFF", "#000000", 0.5, "#7f7f7f"},  // 127.5 is cut, not rounded
      {"#ABCDEF", "#000000", 1.0, "#abcdef"},  // weight 1 gives A, in lower case
      {"#ABCDEF", "#123456", 0.0, "#123456"},  // weight 0 gives B
      {"#ffffff", "#002B36", 0.3, "#4c6a72"},  // mixed-case inputs of the theme
  };
  for (const BlendCase& c : cases) {
    EXPECT_EQ(blend(c.a, c.b, c.w), c.expected) << c.a << " over " << c.b << " at " << c.w;
  }
}

struct ShiftCase {
  const char* colour;
  double d;
  const char* expected;
};

TEST(ThemeColours, ValueShiftKeepsHueAndSaturationAndClampsTheValue) {
  const ShiftCase cases[] = {
      {"#0b5162", -0.2, "#08404e"}, {"#808080", 0.0, "#808080"},  // grey: no hue, value kept
      {"#ff0000", 0.5, "#f20000"},                                // product above 1: value 0.95
      {"#0a0000", -0.9, "#0c0000"},                               // product below 0.05: value 0.05
      {"#000000", 0.3, "#0c0c0c"},   // black: value 0 times anything is below 0.05
      {"#00ff80", -0.5, "#007f40"},  // a hue in the third sixth of the circle
      {"#8000ff", -0.5, "#40007f"},  // and one in the fifth
  };
  for (const ShiftCase& c : cases) {
    EXPECT_EQ(value_shift(c.colour, c.d), c.expected) << c.colour << " by " << c.d;
  }
}

TEST(ThemeColours, StyleTextColourFollowsTheKeyword) {
  EXPECT_EQ(style_foreground("light"), solar::dark);
  EXPECT_EQ(style_foreground("dark"), solar::light);
  EXPECT_EQ(style_foreground("primary"), solar::selectfg);
  EXPECT_EQ(style_foreground("warning"), solar::selectfg);
  EXPECT_EQ(keyword_colour("warning"), "#d05e2f");
  EXPECT_EQ(keyword_colour("light"), "#A9BDBD");
  EXPECT_THROW(keyword_colour("bg"), std::invalid_argument);
}

TEST(ThemeColours, RejectsTextThatIsNoColour) {
  for (const char* text : {"", "#12345", "#1234567", "123456", "#12345g", "#-12345"}) {
    EXPECT_THROW(parse_colour(text), std::invalid_argument) << text;
  }
  EXPECT_EQ(parse_colour("#A9bDbd"), (Rgb{0xa9, 0xbd, 0xbd}));
}

}  // namespace
}  // namespace tessalin::testing
