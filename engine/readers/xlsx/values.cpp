// The value-to-text table of workbook cells.
#include "engine/readers/xlsx/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "engine/ascii.h"
#include "engine/float_text.h"

namespace tessalin {
namespace {

// A piece of an unreadable value for the failure's message, kept short.
std::string quoted(std::string_view value) {
  constexpr std::size_t kShown = 40;
  // The ellipsis marks a cut: a value of 40 bytes is shown whole, one of 41 loses its last byte
  // and gains the mark.
  return "\"" + std::string(value.substr(0, kShown)) + (value.size() > kShown ? "…\"" : "\"");
}

[[noreturn]] void unreadable(const char* what, std::string_view value) {
  throw std::runtime_error(std::string(what) + " " + quoted(value));
}

// [+|-]digits, any length: the digits without leading zeros, "-" in front when negative and not zero.
bool whole_number_text(std::string_view text, std::string& out) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // A sign with no digits after it is no number.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  // Written only once the whole text has passed, so a failed call leaves `out` as it was. "-007"
  // becomes "-7", "+12" becomes "12" and "-000" becomes "0".
  out.clear();
  if (negative && text != "0") out += '-';
  out += text;
  return true;
}

// A decimal number as binary64; one beyond its range reads as the infinity or the zero it rounds to.
bool parse_double(std::string_view text, double& out) {
  // std::from_chars takes a leading minus but no plus.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return false;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
  if (result.ptr != text.data() + text.size()) return false;
  // On this error from_chars leaves `out` untouched, so the direction is worked out from the
  // spelling. With an exponent its sign decides: "1e-400" becomes 0 and "-1e400" minus infinity.
  // Without one the digits before the point decide: zeros alone mean too small, anything else too
  // large.
  if (result.ec == std::errc::result_out_of_range) {
    const bool negative = text.front() == '-';
    const std::size_t e = text.find_first_of("eE");
    const std::string_view mantissa = text.substr(0, std::min(e, text.find('.')));
    const bool tiny = e != std::string_view::npos
                          ? text.substr(e + 1).starts_with('-')
                          : mantissa.find_first_not_of("+-0") == std::string_view::npos;
    out = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    return true;
  }
  return result.ec == std::errc();
}

// Goes by spelling, not by value: "5.0" and "5e0" are not whole here and take the route through
// binary64.
bool written_as_whole(std::string_view text) { return text.find_first_of(".eE") == std::string_view::npos; }

// Whole numbers under the plain number format never pass through binary64, so long digit strings
// keep all their digits. Other values are parsed first and then worded by format.
void number_text(NumberFormatKind format, std::string_view value, DateSystem system, std::string& out) {
  const bool whole = written_as_whole(value);
  // This check also turns away "inf" and "nan", which from_chars would accept as numbers. A value
  // trimmed down to nothing fails here too.
  if (whole && !whole_number_text(value, out)) unreadable("keine Zahl:", value);
  // Under a date or elapsed-time format the number must still be written as a number.
  if (format == NumberFormatKind::number && whole) return;
  double number;
  if (!parse_double(value, number)) unreadable("keine Zahl:", value);
  if (format == NumberFormatKind::date) {
    std::optional<std::string> text = serial_date_text(number, system);
    out = text ? *std::move(text) : std::string("#VALUE!");
  } else if (format == NumberFormatKind::duration) {
    std::optional<std::string> text = duration_text(number);
    // A number that parses but has no duration text gives an error text in the cell instead of
    // failing the row.
    out = text ? *std::move(text) : std::string("#VALUE!");
  } else {
    out = float_text(number);
  }
}

}  // namespace

std::string cell_text(std::string_view type, NumberFormatKind format, std::string_view value,
                      const CellContext& context) {
  std::string out;
  cell_text(type, format, value, context, out);
  return out;
}

void cell_text(std::string_view type, NumberFormatKind format, std::string_view value,
               const CellContext& context, std::string& out) {
  // `type` and `value` must not point into `out`, since it is emptied before they are read.
  out.clear();
  // Comes before the choice by type, so an empty truth value, index or date gives empty text
  // instead of an exception.
  if (value.empty()) return;
  if (type.empty() || type == "n")
    return number_text(format, trim_xml_space(value), context.date_system, out);
  if (type == "s") {
    out.assign(shared_string_text(value, context));
    return;
  }
  if (type == "b") {
    // `out` serves as scratch space for the normalized digits: "00" and "-0" both become "0" and
    // so False, "2" gives True, and the word "true" is unreadable.
    if (!whole_number_text(trim_xml_space(value), out)) unreadable("kein Wahrheitswert:", value);
    out.assign(out == "0" ? "False" : "True");
    return;
  }
  if (type == "d") {
    std::optional<std::string> text = iso_8601_text(value);
    if (!text) unreadable("kein Datum nach ISO 8601:", value);
    out = *std::move(text);
    return;
  }
  out.assign(value);  // "inlineStr", "str", "e" and unknown types: the text as stored
}

std::string_view shared_string_text(std::string_view value, const CellContext& context) {
  std::size_t index = 0;
  const std::string_view digits = trim_xml_space(value);
  // An unsigned target makes from_chars refuse a minus sign, and an index too large for size_t
  // comes back as an error, so neither can wrap round to a valid entry.
  const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
    unreadable("kein Index gemeinsamer Zeichenfolgen:", value);
  }
  // The null test must come first. With 3 strings the last valid index is 2; 3 already fails.
  if (context.shared_strings == nullptr || index >= context.shared_strings->size()) {
    unreadable("keine gemeinsame Zeichenfolge zum Index", value);
  }
  return context.shared_strings->at(index);
}

}  // namespace tessalin
