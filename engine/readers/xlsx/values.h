// The text of one workbook cell, made from its type, its number format and its stored value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/readers/xlsx/dates.h"
#include "engine/readers/xlsx/number_format.h"

namespace tessalin {

// What a cell's text depends on besides the cell itself.
struct CellContext {
  const std::vector<std::string>* shared_strings = nullptr;  // already without "x005F_"
  DateSystem date_system = DateSystem::from_1900;
};

// The cell text before lower-casing. `type` is the t attribute ("" when absent, read as "n");
// `value` the stored value, or for "inlineStr" the inline string's text. An empty value gives the
// empty text whatever the type. Numbers: written without "." and exponent, the whole number's digits;
// otherwise the float text; under a date format the date text ("#VALUE!" outside the representable
// dates), under an elapsed-time format the duration text. "s": the shared string the value indexes.
// "b": "True" or "False". "d": the ISO 8601 text's date, time or duration. Any other type: the value.
// Throws std::runtime_error for a number, index, truth value or ISO 8601 text that cannot be read.
std::string cell_text(std::string_view type, NumberFormatKind format, std::string_view value,
                      const CellContext& context);

// The same into `out` (replacing what it held, reusing its storage).
void cell_text(std::string_view type, NumberFormatKind format, std::string_view value,
               const CellContext& context, std::string& out);

}  // namespace tessalin
