// The text of one workbook cell, made from its type, its number format and its stored value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/readers/xlsx/dates.h"
#include "engine/readers/xlsx/number_format.h"
#include "engine/readers/xlsx/shared_strings.h"

namespace tessalin {

// What a cell's text depends on besides the cell itself.
struct CellContext {
  const SharedStrings* shared_strings = nullptr;  // already without "x005F_", and lower-cased
  DateSystem date_system = DateSystem::from_1900;
};

// The cell text before lower-casing. `type` is the t attribute ("" when absent, read as "n");
// `value` the stored value, or for "inlineStr" the inline string's text. An empty value gives the
// empty text whatever the type. Numbers: written without "." and exponent, the whole number's digits;
// otherwise the float text; under a date format the date text ("#VALUE!" outside the representable
// dates), under an elapsed-time format the duration text. "s": the shared string the value indexes
// (lower-cased already, as the table holds it).
// "b": "True" or "False". "d": the ISO 8601 text's date, time or duration. Any other type: the value.
// Throws std::runtime_error for a number, index, truth value or ISO 8601 text that cannot be read.
std::string cell_text(std::string_view type, NumberFormatKind format, std::string_view value,
                      const CellContext& context);

// The same into `out` (replacing what it held, reusing its storage).
void cell_text(std::string_view type, NumberFormatKind format, std::string_view value,
               const CellContext& context, std::string& out);

// The lower-cased shared string that the value of a cell of type "s" indexes (the view lives as long
// as the table). Throws std::runtime_error for an index that cannot be read or lies beyond the table.
std::string_view shared_string_text(std::string_view value, const CellContext& context);

}  // namespace tessalin
