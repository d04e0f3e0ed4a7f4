// Float text of workbook numbers.
#include "engine/float_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace tessalin {
namespace {

// Checks the text of doubles: the shortest digits that read back as the same value, with ".0"
// added to whole numbers in plain form. The exponent form begins at 1e16 and below 0.0001, so
// 9999999999999998.0 stays plain while 0.000015 becomes 1.5e-05.
TEST(FloatText, ShortestDigitsWithTheLayoutRules) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {12.0, "12.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.5, "0.5"},
      {1234.5, "1234.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e16, "1e+16"},
      {9999999999999998.0, "9999999999999998.0"},
      {1e-05, "1e-05"},
      {1.5e-05, "1.5e-05"},
      {0.0001, "0.0001"},
      {5e-324, "5e-324"},
      {-45352.0, "-45352.0"},
      {1.2345e20, "1.2345e+20"},
      {1e100, "1e+100"},
      {123456789012345680.0, "1.2345678901234568e+17"},
      {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const Case& c : cases) EXPECT_EQ(float_text(c.value), c.text);
}

}  // namespace
}  // namespace tessalin
