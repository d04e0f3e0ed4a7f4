// What a workbook cell's number format makes of its number: a plain number, a date (or time, or
// date and time), or an elapsed time.
#pragma once

#include <string_view>

namespace tessalin {

enum class NumberFormatKind { number, date, duration };

// The kind of a built-in number format (numFmtId without a formatCode of the workbook's own):
// 14-22, 27-36, 45, 47 and 50-58 are dates and times, 46 ([h]:mm:ss) is an elapsed time.
NumberFormatKind builtin_number_format_kind(long id);

// The kind of a format code. Only the first section counts. Quoted text, backslash escapes, fill
// and padding characters and bracketed parts (colours, conditions, locales) are ignored, except that
// [h], [mm], [ss] (any repetition of one of those letters) make an elapsed time. Any other d, m, y,
// h or s code makes a date.
NumberFormatKind number_format_kind(std::string_view format_code);

}  // namespace tessalin
