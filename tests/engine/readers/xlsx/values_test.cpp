// Workbook cell texts: number formats, dates in both systems, durations, ISO 8601 cells, cell types.
#include "engine/readers/xlsx/values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace tessalin {
namespace {

// A double, so that 0.1 / kDayMs yields a tenth of a millisecond as a fraction of a day and is not
// cut off to zero.
constexpr double kDayMs = 86'400'000.0;

// Neighbours can differ in kind: 45 and 47 are dates, 46 between them is a duration. Identifiers
// without a built-in format, such as 164 or -1, give number instead of failing, so the stored
// value is shown as it is.
TEST(XlsxNumberFormat, BuiltInFormatsByIdentifier) {
  struct Case {
    long id;
    NumberFormatKind kind;
  } cases[] = {
      {0, NumberFormatKind::number},   {1, NumberFormatKind::number},  {10, NumberFormatKind::number},
      {13, NumberFormatKind::number},  {14, NumberFormatKind::date},   {18, NumberFormatKind::date},
      {22, NumberFormatKind::date},    {23, NumberFormatKind::number}, {27, NumberFormatKind::date},
      {37, NumberFormatKind::number},  {45, NumberFormatKind::date},   {46, NumberFormatKind::duration},
      {47, NumberFormatKind::date},    {49, NumberFormatKind::number}, {58, NumberFormatKind::date},
      {164, NumberFormatKind::number}, {-1, NumberFormatKind::number},
  };
  for (const Case& c : cases) EXPECT_EQ(builtin_number_format_kind(c.id), c.kind) << c.id;
}

// Letters decide the kind, so those that are not date codes must be passed over first: the d in
// [Red], in quoted text and after a backslash would otherwise turn a number into a date. Upper and
// lower case count alike. A bracket makes a duration only if it holds one repeated letter out of
// h, m and s; other brackets are skipped and the scan goes on, which is how [Blue][h]:mm is still
// a duration.
TEST(XlsxNumberFormat, CustomCodes) {
  struct Case {
    const char* code;
    NumberFormatKind kind;
  } cases[] = {
      {"General", NumberFormatKind::number},
      {"0.00", NumberFormatKind::number},
      {"0.00E+00", NumberFormatKind::number},
      {"#,##0.00\\ \"€\"", NumberFormatKind::number},
      {"[Red]0.00", NumberFormatKind::number},
      {"[>=100]0;0", NumberFormatKind::number},
      {"_(* #,##0_);_(* (#,##0)", NumberFormatKind::number},
      {"0 \"days and hours\"", NumberFormatKind::number},  // quoted letters are text
      {"#,##0 \\d", NumberFormatKind::number},             // an escaped d is text
      {"0.00;[Red]dd.mm.yyyy", NumberFormatKind::number},  // only the first section counts
      {"@", NumberFormatKind::number},
      {"yyyy-mm-dd", NumberFormatKind::date},
      {"DD.MM.YYYY", NumberFormatKind::date},
      {"[$-409]mmmm d, yyyy", NumberFormatKind::date},
      {"[$-F800]dddd\\,\\ mmmm\\ dd\\,\\ yyyy", NumberFormatKind::date},
      {"h:mm AM/PM", NumberFormatKind::date},
      {"mm:ss.0", NumberFormatKind::date},
      {"yyyy-mm-dd hh:mm:ss", NumberFormatKind::date},
      {"[h]:mm:ss", NumberFormatKind::duration},
      {"[HH]:MM", NumberFormatKind::duration},
      {"[mm]:ss", NumberFormatKind::duration},
      {"[ss].000", NumberFormatKind::duration},
      {"[Blue][h]:mm", NumberFormatKind::duration},
      {"[hm]:ss", NumberFormatKind::date},  // not an elapsed code: ignored bracket, then a date code
  };
  for (const Case& c : cases) EXPECT_EQ(number_format_kind(c.code), c.kind) << c.code;
}

// In the 1900 system days count from 1899-12-30, with one day added from 1 up to but not including
// 60, because that system has a 29 February 1900 that never existed. So 59 becomes 28 February by
// the added day, 60 gives the same date without it, and 61 is 1 March. The 1904 system counts from
// 1904-01-01 with no such correction: 59 is its real 29 February.
TEST(XlsxDates, SerialNumbersInBothDateSystems) {
  struct Case {
    // Rounding to the millisecond comes before the choice between time and date: 1 - 0.1 / kDayMs
    // is 86399999.9 ms, becomes a full day and is then treated as serial 1. NaN, infinity and
    // 1e300 must be turned away before any conversion to an integer, which C++ leaves undefined
    // for such values.
    double serial;
    DateSystem system;
    const char* text;  // nullptr: outside the representable dates
  } cases[] = {
      {45352, DateSystem::from_1900, "2024-03-01 00:00:00"},
      {45352.75, DateSystem::from_1900, "2024-03-01 18:00:00"},
      {1, DateSystem::from_1900, "1900-01-01 00:00:00"},
      {59, DateSystem::from_1900, "1900-02-28 00:00:00"},
      {59.5, DateSystem::from_1900, "1900-02-28 12:00:00"},
      {60, DateSystem::from_1900, "1900-02-28 00:00:00"},  // no day is added from 60 on
      {61, DateSystem::from_1900, "1900-03-01 00:00:00"},
      {-1, DateSystem::from_1900, "1899-12-29 00:00:00"},
      {-0.5, DateSystem::from_1900, "1899-12-29 12:00:00"},
      // From 0 up to (not including) 1: the time of day alone, in either system.
      {0, DateSystem::from_1900, "00:00:00"},
      {0.5, DateSystem::from_1900, "12:00:00"},
      {0.25, DateSystem::from_1904, "06:00:00"},
      {0.1234 / 86400, DateSystem::from_1900, "00:00:00.123000"},
      // A time that rounds up to a whole day is the next day's midnight.
      {1 - 0.1 / kDayMs, DateSystem::from_1900, "1900-01-01 00:00:00"},
      // Rounded to the millisecond: 1.0004 s reads one second, 1.0006 s one second and a millisecond.
      {45352 + 1.0004 / 86400, DateSystem::from_1900, "2024-03-01 00:00:01"},
      {45352 + 1.0006 / 86400, DateSystem::from_1900, "2024-03-01 00:00:01.001000"},
      {1, DateSystem::from_1904, "1904-01-02 00:00:00"},
      {59, DateSystem::from_1904, "1904-02-29 00:00:00"},
      {2958465, DateSystem::from_1900, "9999-12-31 00:00:00"},
      {-693593, DateSystem::from_1900, "0001-01-01 00:00:00"},
      {2958466, DateSystem::from_1900, nullptr},
      {-693594, DateSystem::from_1900, nullptr},
      {1e300, DateSystem::from_1900, nullptr},
      {std::numeric_limits<double>::quiet_NaN(), DateSystem::from_1900, nullptr},
      {std::numeric_limits<double>::infinity(), DateSystem::from_1904, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = serial_date_text(c.serial, c.system);
    if (c.text == nullptr) {
      EXPECT_FALSE(text) << c.serial << " gave " << text.value_or("");
    } else {
      // The fallback text equals none of the expected ones, so a missing result is reported as a
      // mismatch and an empty optional is never dereferenced.
      EXPECT_EQ(text.value_or("(none)"), c.text) << c.serial;
    }
  }
}

// The time part is never negative; the days are rounded down and carry the sign. Minus one hour is
// -1 day plus 23 hours, and -2.5 days is -3 days plus 12 hours. With zero days the prefix is left
// out, and the hour is not padded, unlike the time of day in date texts.
TEST(XlsxDates, Durations) {
  struct Case {
    double days;
    const char* text;
  } cases[] = {
      {5.0 / 24, "5:00:00"},
      {23.0 / 24, "23:00:00"},
      {1, "1 day, 0:00:00"},
      {26.0 / 24, "1 day, 2:00:00"},
      {3.5, "3 days, 12:00:00"},
      {-1.0 / 24, "-1 day, 23:00:00"},
      {-2.5, "-3 days, 12:00:00"},
      {0, "0:00:00"},
      {0.501 / 86400, "0:00:00.501000"},
      {0.0004 / 86400, "0:00:00"},  // rounded to the millisecond
      {100.0 / 24, "4 days, 4:00:00"},
      {1e10, nullptr},
      {std::numeric_limits<double>::quiet_NaN(), nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = duration_text(c.days);
    if (c.text == nullptr) {
      EXPECT_FALSE(text) << c.days;
    } else {
      EXPECT_EQ(text.value_or("(none)"), c.text) << c.days;
    }
  }
}

// A date alone stays without a time, while a time without seconds gets them. Z or an offset is
// dropped without shifting the clock: 13:45+01:00 stays 13:45. Fractions are kept to the
// microsecond, finer than the milliseconds of serial numbers. Days are checked against the
// calendar, so 2023-02-29 is refused and 2024-02-29 is not.
TEST(XlsxDates, Iso8601Texts) {
  // For durations, hours, minutes and seconds need the T before them and must come in that order,
  // and at least one amount is required. Years and months pass only when zero, as in P0Y0M3D.
  // Weeks become days: P2W is 14 days.
  struct Case {
    const char* iso;
    const char* text;  // nullptr: not readable
  } cases[] = {
      {"2024-03-01", "2024-03-01"},
      {"2024-03-01T13:45:00", "2024-03-01 13:45:00"},
      {"2024-03-01T13:45:00Z", "2024-03-01 13:45:00"},
      {"2024-03-01T13:45:00+01:00", "2024-03-01 13:45:00"},
      {"2024-03-01 13:45", "2024-03-01 13:45:00"},
      {"2024-03-01T13:45:30.5", "2024-03-01 13:45:30.500000"},
      {"2024-02-29", "2024-02-29"},
      {"13:45:30", "13:45:30"},
      {"13:45", "13:45:00"},
      {"00:00:00.000001", "00:00:00.000001"},
      {"PT5H", "5:00:00"},
      {"P1DT2H", "1 day, 2:00:00"},
      {"-PT1H", "-1 day, 23:00:00"},
      {"P2W", "14 days, 0:00:00"},
      {"PT1H30M0.25S", "1:30:00.250000"},
      {"P0Y0M3D", "3 days, 0:00:00"},
      {"2023-02-29", nullptr},
      {"2024-13-01", nullptr},
      {"2024-03-01T", nullptr},
      {"24:00:00", nullptr},
      {"12:60", nullptr},
      {"2024-3-1", nullptr},
      {"P", nullptr},
      {"PT", nullptr},
      {"P1H", nullptr},
      {"P1Y", nullptr},  // years and months have no fixed length
      {"PT1S2M", nullptr},
      {"yesterday", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = iso_8601_text(c.iso);
    if (c.text == nullptr) {
      EXPECT_FALSE(text) << c.iso << " gave " << text.value_or("");
    } else {
      EXPECT_EQ(text.value_or("(none)"), c.text) << c.iso;
    }
  }
}

// Whole numbers stay text, so 30 digits survive where a double would lose most of them; only
// leading zeros, the sign of -0 and surrounding blanks go. A point or an exponent sends the value
// through a double: 1.5E3 becomes 1500.0, 1e400 becomes inf and 1e-400 becomes 0.0. The number
// format matters only for numeric cells, so a str cell with a date format keeps 45352.
TEST(XlsxCellText, ValueTable) {
  SharedStrings shared;
  shared.push_back("erste");
  // Looks like an escape but has to come back unchanged: decoding belongs to reading the table,
  // not to cell_text.
  shared.push_back("zweite _x000d_");
  const CellContext context{&shared, DateSystem::from_1900};
  // Shares the table and differs only in the date system. 42646 is 2020-10-04 here; in the 1900
  // system it would be 1462 days earlier, 2016-10-03.
  const CellContext context_1904{&shared, DateSystem::from_1904};
  using K = NumberFormatKind;
  struct Case {
    const char* type;
    K format;
    const char* value;
    const char* text;
    const CellContext* context;
  } cases[] = {
      {"", K::number, "12", "12", &context},
      {"n", K::number, "12", "12", &context},
      {"n", K::number, "-0012", "-12", &context},
      {"n", K::number, "-0", "0", &context},
      {"n", K::number, " 7\n", "7", &context},
      {"n", K::number, "123456789012345678901234567890", "123456789012345678901234567890", &context},
      {"n", K::number, "12.0", "12.0", &context},
      {"n", K::number, "1.5E3", "1500.0", &context},
      {"n", K::number, "1e16", "1e+16", &context},
      {"n", K::number, "0.30000000000000004", "0.30000000000000004", &context},
      {"n", K::number, "-1.5e-5", "-1.5e-05", &context},
      {"n", K::number, "1e400", "inf", &context},
      {"n", K::number, "1e-400", "0.0", &context},
      {"n", K::date, "45352", "2024-03-01 00:00:00", &context},
      {"n", K::date, "45352.5", "2024-03-01 12:00:00", &context},
      {"n", K::date, "0.75", "18:00:00", &context},
      {"n", K::date, "42646", "2020-10-04 00:00:00", &context_1904},
      {"n", K::date, "3000000", "#VALUE!", &context},
      {"n", K::date, "1e400", "#VALUE!", &context},
      {"n", K::duration, "0.20833333333333334", "5:00:00", &context},
      {"n", K::duration, "1.0833333333333333", "1 day, 2:00:00", &context},
      {"n", K::duration, "-0.041666666666666664", "-1 day, 23:00:00", &context},
      {"s", K::number, "0", "erste", &context},
      {"s", K::date, " 1 ", "zweite _x000d_", &context},
      {"b", K::number, "1", "True", &context},
      {"b", K::number, "0", "False", &context},
      {"b", K::number, "2", "True", &context},
      {"e", K::number, "#N/A", "#N/A", &context},
      {"e", K::number, "#DIV/0!", "#DIV/0!", &context},
      {"str", K::date, "45352", "45352", &context},
      {"inlineStr", K::number, "a_x005F_b", "a_x005F_b", &context},
      {"d", K::number, "2024-03-01", "2024-03-01", &context},
      {"d", K::number, "PT26H", "1 day, 2:00:00", &context},
      {"unknown", K::number, "as stored", "as stored", &context},
      // No value: the empty text, before any conversion.
      {"n", K::number, "", "", &context},
      {"s", K::number, "", "", &context},
      {"b", K::number, "", "", &context},
      {"d", K::number, "", "", &context},
  };
  // A number too large for a date gives the text #VALUE!, not an exception; even 1e400 takes this
  // path. Compare the next test, where the text itself cannot be read.
  for (const Case& c : cases) {
    EXPECT_EQ(cell_text(c.type, c.format, c.value, *c.context), c.text) << c.type << " " << c.value;
  }
}

// These fail by their syntax, before the format is looked at: nan is refused for numbers and dates
// alike, although 1e400 may become inf. A decimal comma is refused too. Boolean cells take whole
// numbers only, so 2 reads as True but 1.0 and TRUE fail. An impossible ISO date also throws,
// unlike a serial number out of range.
TEST(XlsxCellText, UnreadableValuesFail) {
  SharedStrings shared;
  // With one string the only valid index is 0, which makes 1 the first index past the end.
  shared.push_back("erste");
  const CellContext context{&shared, DateSystem::from_1900};
  using K = NumberFormatKind;
  struct Case {
    const char* type;
    K format;
    const char* value;
  } cases[] = {
      {"n", K::number, "abc"},  {"n", K::number, "1.2.3"}, {"n", K::number, "nan"},
      {"n", K::number, "1,5"},  {"n", K::number, "1e"},    {"n", K::number, "--1"},
      {"n", K::date, "nan"},    {"n", K::date, "heute"},   {"n", K::duration, "x"},
      {"s", K::number, "1"},    {"s", K::number, "-1"},    {"s", K::number, "a"},
      {"b", K::number, "TRUE"}, {"b", K::number, "1.0"},   {"d", K::number, "2024-02-30"},
  };
  for (const Case& c : cases) {
    // The out_of_range that SharedStrings::at throws would not satisfy this check, so a bad index
    // has to surface as a runtime_error, like the other unreadable values.
    EXPECT_THROW(cell_text(c.type, c.format, c.value, context), std::runtime_error)
        << c.type << " " << c.value;
  }
}

}  // namespace
}  // namespace tessalin
