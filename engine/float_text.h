// The text of a floating-point cell value, shared by both workbook readers.
#pragma once

#include <string>

namespace tessalin {

// The shortest decimal text that reads back as `value`. Whole numbers below 1e16 in magnitude keep
// ".0" (12.0, 0.0, -0.0); magnitudes of 1e16 or more, or non-zero below 1e-4, take an exponent of at
// least two digits (1e+16, 1.5e-05); everything else is a plain decimal (0.5, 0.0001, 1234.5).
// Not-a-number reads "nan", the infinities "inf" and "-inf".
std::string float_text(double value);

}  // namespace tessalin
